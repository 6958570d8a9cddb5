#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace quillmoss {

// Localized app names by "<bundle path>|<locale identifier>", including the answer that a
// bundle has none. Display names are asked for from views and sort comparators, so after the
// first answer the disk is never touched again for that key. Safe from any thread; the lock
// is held for a lookup or a store only, never while a bundle is read. Entries are never
// dropped: an app updated in place keeps its first-seen name until the program restarts.
class DisplayNameCache
{
public:
    // The outer optional says whether the key is known; the inner one holds the name or the
    // knowledge that there is none.
    std::optional<std::optional<QString>> find(const QString &key) const;
    // Replaces whatever is stored under the key.
    void store(const QString &key, std::optional<QString> name);

    // The one cache of the process, created on first use.
    static DisplayNameCache &shared();

private:
    mutable std::mutex m_lock;
    QHash<QString, std::optional<QString>> m_names;
};

} // namespace quillmoss
