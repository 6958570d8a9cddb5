#pragma once

#include <QObject>
#include <QtQml/qqml.h>

#include <optional>

namespace quillmoss {

// What the windows ask of the program around them: its other windows, its end, What's New's
// edition and the screen they open on. Main thread.
class AppShell : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")

public:
    virtual ~AppShell() = default;

    virtual void openSettings() = 0;
    // Brings the main window forward.
    virtual void showMainWindow() = 0;
    virtual void terminate() = 0;
    // Whether the What's New sheet is due for the running version, and marking it seen.
    virtual bool whatsNewDue() const = 0;
    virtual void markWhatsNewSeen() = 0;
    // Hands the open-settings action to the app delegate, when there is one.
    virtual void handOverOpenSettings() = 0;
    // The visible height of the primary screen; none without a screen.
    virtual std::optional<int> screenHeight() const = 0;
};

} // namespace quillmoss
