#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace quillmoss {

// The registration of the app itself as an item the user's session opens at login.
class LoginItem
{
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItem() = default;
    virtual Status status() const = 0;
    // Each answers whether the system took the change.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;

    // The desktop's autostart entry: `<configFolder>/autostart/quillmoss.desktop` starting
    // `executable` with loginItemArgument. It is enabled when the file is there and does not
    // say Hidden=true.
    // `configFolder` empty: the user's configuration folder (XDG_CONFIG_HOME).
    static std::unique_ptr<LoginItem> autostartEntry(QString executable, QString configFolder = {});
};

// What the login item starts the program with, so that it can tell such a launch from the
// user's: it keeps its window closed then.
inline constexpr char loginItemArgument[] = "--login-item";

// Whether `arguments` (the program's path first) carry loginItemArgument.
bool isLoginItemLaunch(const QStringList &arguments);

} // namespace quillmoss
