#pragma once

#include "platform/SystemPaths.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillmoss {

// Finds an installed application by its bundle identifier and opens it, as the workspace
// does for a Mac's applications. Owned by a shared pointer: a lookup off the main thread keeps
// it alive while it asks.
class AppLocator : public QObject, public std::enable_shared_from_this<AppLocator>
{
    Q_OBJECT

public:
    virtual ~AppLocator() = default;

    // The bundle path of the application with this identifier (in any letter case), or
    // nothing when none is installed.
    virtual std::optional<QString> applicationPath(const QString &bundleIdentifier) const = 0;
    // Starts the application at `bundlePath` without waiting for it; answers whether it
    // started.
    virtual bool openApplication(const QString &bundlePath) = 0;

    // The applications directly inside "/Applications" and "/Applications/Utilities" under
    // the system root of `paths`, read afresh on every question. Opening starts the bundle's
    // executable (CFBundleExecutable in Contents/MacOS), only when that is a plain name of an
    // executable file inside the bundle.
    static std::unique_ptr<AppLocator> applicationFolders(SystemPaths paths);
};

} // namespace quillmoss
