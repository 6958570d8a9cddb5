#include "installer/CaskToken.h"

#include "core/Log.h"

namespace quillmoss {

bool CaskToken::isWellFormed(const QString &token)
{
    if (token.isEmpty() || token.startsWith(u'-'))
        return false;
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_' || u == u'.'
                             || u == u'@' || u == u'+';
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
