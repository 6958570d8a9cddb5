/*
 * Finds which account owns a Homebrew installation by choosing its folder from the brew path and
 * reading that folder's owner.
 */
#include "installer/HomebrewFolder.h"

#include "platform/AccountName.h"
#include "platform/SystemPaths.h"

#include <QFile>

#include <sys/stat.h>

namespace quillmoss::HomebrewFolder {

std::optional<QString> owner(const QString &brewPath, const SystemPaths &paths)
{
    const QString appleSilicon = paths.resolve(QStringLiteral("/opt/homebrew"));
    // The added slash keeps the match to whole folder names: "/opt/homebrew/bin/brew" matches,
    // "/opt/homebrew2/bin/brew" does not.
    const QString folder =
        brewPath.startsWith(appleSilicon + u'/') ? appleSilicon : paths.resolve(QStringLiteral("/usr/local/Homebrew"));
    // Links are followed, so the target's owner counts.
    struct stat status = {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return accountName(status.st_uid);
}

} // namespace quillmoss::HomebrewFolder
