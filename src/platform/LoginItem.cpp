#include "platform/LoginItem.h"

namespace quillmoss {

bool isLoginItemLaunch(const QStringList &arguments)
{
    return arguments.indexOf(QLatin1String(loginItemArgument), 1) > 0;
}

} // namespace quillmoss
