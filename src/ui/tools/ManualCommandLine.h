#pragma once

#include "core/Clock.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/tools/Clipboard.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace quillmoss {

// A Terminal command the user runs by hand, with a Copy button that reads "Copied" for a
// moment after each click. The line's view declares it over the clipboard and the clock it is
// handed.
class ManualCommandLine : public quillmoss::QmlPresenter
{
    Q_OBJECT
    // The view of the same name is the module's ManualCommandLine.
    QML_NAMED_ELEMENT(CommandLinePresenter)
    // A view that has none binds them to undefined, which resets them.
    Q_PROPERTY(quillmoss::Clipboard *clipboard MEMBER m_clipboard RESET resetClipboard REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock RESET resetClock REQUIRED)
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY commandChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY copiedChanged)

public:
    static constexpr std::chrono::milliseconds copiedFor{1500};

    // For QML, which sets the required properties.
    explicit ManualCommandLine(QObject *parent = nullptr);
    // Both must outlive it.
    ManualCommandLine(Clipboard &clipboard, Clock &clock, QObject *parent = nullptr);

    QString command() const { return m_command; }
    void setCommand(const QString &command);
    bool copied() const { return m_copied; }
    QString buttonTitle() const;

    // Ready only with both services: a line without them has a Copy button that does nothing.
    void componentComplete() override;

    // Puts the whole command on the clipboard; the first of the clicks' waits to end resets
    // the title, whether it ran its time or was cancelled.
    Q_INVOKABLE void copy();

Q_SIGNALS:
    void commandChanged();
    void copiedChanged();

protected:
    // Nothing waits for the start: the services are read at each copy.
    void start() override {}

private:
    void setCopied(bool copied);
    void resetClipboard() { m_clipboard = nullptr; }
    void resetClock() { m_clock = nullptr; }

    Clipboard *m_clipboard = nullptr;
    Clock *m_clock = nullptr;
    QString m_command;
    bool m_copied = false;
};

} // namespace quillmoss
