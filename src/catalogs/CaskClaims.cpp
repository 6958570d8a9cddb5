#include "catalogs/CaskClaims.h"

namespace quillmoss {

void CaskClaims::Claimants::add(const QString &tokenKey, qsizetype claimingEntry)
{
    if (token && *token != tokenKey)
        several = true;
    if (several)
        return;
    token = tokenKey;
    entry = claimingEntry;
}

std::optional<qsizetype> CaskClaims::Claimants::sole() const
{
    if (!token || several)
        return std::nullopt;
    return entry;
}

void CaskClaims::add(const QString &tokenKey, bool isSideEdition, qsizetype entry, bool installable)
{
    m_all.add(tokenKey, entry);
    if (!isSideEdition)
        m_plain.add(tokenKey, entry);
    m_anyInstallable = m_anyInstallable || installable;
}

std::optional<qsizetype> CaskClaims::owner() const
{
    if (const std::optional<qsizetype> plain = m_plain.sole())
        return plain;
    // Two plain casks make every claimant several too; with no plain one, a side edition
    // alone still owns the key.
    return m_all.sole();
}

} // namespace quillmoss
