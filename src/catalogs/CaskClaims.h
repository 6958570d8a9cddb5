#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// The casks that claim one key of the catalogue (an app file name or a bundle identifier),
// kept as what deciding the key's owner needs rather than as the list of claimants: adding a
// claim costs the same however many casks already claim the key. The owner is the one cask
// among those without "@" in their token (side editions of a plain cask), else the one cask;
// a token claiming twice counts once, with its later entry.
class CaskClaims
{
public:
    // `entry` is where the builder keeps the claiming cask's entry; `installable` whether it
    // can be installed.
    void add(const QString &tokenKey, bool isSideEdition, qsizetype entry, bool installable);

    // The entry of the cask that owns the key, or none when its claimants cannot be told apart.
    std::optional<qsizetype> owner() const;
    // Whether any claimant, including one a later claim of its token replaced, is installable.
    bool anyInstallable() const { return m_anyInstallable; }

private:
    // The claimants of one kind told apart by token: none yet, exactly one, or more.
    struct Claimants {
        std::optional<QString> token;
        qsizetype entry = -1;
        bool several = false;

        void add(const QString &tokenKey, qsizetype claimingEntry);
        std::optional<qsizetype> sole() const;
    };

    Claimants m_all;
    Claimants m_plain;
    bool m_anyInstallable = false;
};

} // namespace quillmoss
