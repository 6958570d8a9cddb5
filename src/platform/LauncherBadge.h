#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QDBusConnection;

namespace quillmoss {

// The count and the progress bar the desktop's launcher shows on the program's icon.
class LauncherBadge
{
public:
    struct Entry {
        qint64 count = 0;
        bool countVisible = false;
        // 0 to 1.
        double progress = 0;
        bool progressVisible = false;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    virtual ~LauncherBadge() = default;
    virtual void show(const Entry &entry) = 0;

    // The launcher-entry signal (com.canonical.Unity.LauncherEntry.Update) for
    // "application://quillmoss.desktop", sent on the session bus.
    static std::unique_ptr<LauncherBadge> launcherEntry();
    static std::unique_ptr<LauncherBadge> launcherEntry(const QDBusConnection &bus);
};

} // namespace quillmoss
