#include "installer/CaskToken.h"

#include "download/DownloadLog.h"

namespace quillmoss {

namespace {

bool isLowerAlphanumeric(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

} // namespace

bool CaskToken::isWellFormed(const QString &token)
{
    // brew reads a name ending in ".rb" as the path of a cask or formula file.
    if (token.isEmpty() || !isLowerAlphanumeric(token.front().unicode()) || token.endsWith(QLatin1String(".rb")))
        return false;
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        const bool allowed = isLowerAlphanumeric(u) || u == u'-' || u == u'_' || u == u'.' || u == u'@' || u == u'+';
        if (!allowed)
            return false;
    }
    return true;
}

Result<CaskToken, InstallError> CaskToken::parse(const QString &token)
{
    if (!isWellFormed(token)) {
        // Quoted: the token may hold anything, line breaks included.
        qCWarning(lcInstaller) << "Refused the cask token" << token;
        return fail(InstallError(InstallError::Case::notActionable));
    }
    return CaskToken(token);
}

} // namespace quillmoss
