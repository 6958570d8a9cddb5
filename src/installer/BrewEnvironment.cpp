#include "installer/BrewEnvironment.h"

namespace quillmoss {

QProcessEnvironment brewEnvironment(QProcessEnvironment ours, const std::optional<QString> &askpassScript)
{
    for (const char *name : {"HOMEBREW_NO_AUTO_UPDATE", "HOMEBREW_NO_ENV_HINTS", "HOMEBREW_NO_ASK"})
        ours.insert(QString::fromLatin1(name), QStringLiteral("1"));

    QString path = ours.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
    if (!path.contains(u"/opt/homebrew/bin"))
        path.prepend(QStringLiteral("/opt/homebrew/bin:/usr/local/bin:"));
    ours.insert(QStringLiteral("PATH"), path);

    if (askpassScript)
        ours.insert(QStringLiteral("SUDO_ASKPASS"), *askpassScript);
    else
        ours.remove(QStringLiteral("SUDO_ASKPASS"));
    return ours;
}

} // namespace quillmoss
