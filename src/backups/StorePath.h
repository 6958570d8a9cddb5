#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

namespace quillmoss {

// Every path below a backup-store root is built here. A name from outside data (a bundle id, a
// version label, a folder name read back from disk) is taken only when it is safe, so it can
// neither climb out of its folder nor land on one of the store's own hidden entries; the store's
// fixed names are written in the code and pass as they are.
class StorePath
{
public:
    // A name the store gives one of its entries; never made from outside data.
    struct Fixed {
        QStringView name;
    };

    // One name of a path: a fixed name, or a name from outside data that must be safe.
    class Name
    {
    public:
        Name(const QString &outside)
            : m_text(outside)
            , m_fixed(false)
        {}
        Name(Fixed fixed)
            : m_text(fixed.name.toString())
            , m_fixed(true)
        {}

        bool isAcceptable() const { return m_fixed || isSafeName(m_text); }
        const QString &text() const { return m_text; }

    private:
        QString m_text;
        bool m_fixed;
    };

    // Not empty, not starting with ".", and without "/", ":" or NUL.
    static bool isSafeName(QStringView name);

    // `root` followed by `names`; nothing when the root is not an absolute path or a name from
    // outside is not safe.
    static std::optional<QString> of(const QString &root, std::initializer_list<Name> names);

    // The store folder in a folder the user chose, and the default store in the program's
    // Application Support folder.
    static constexpr Fixed chosenStoreFolder{u"Quillmoss Backups.noindex"};
    static constexpr Fixed defaultStoreFolder{u"Rollback.noindex"};
    // Where an older layout of the store kept whole bundles, in the same Application Support folder.
    static constexpr Fixed legacyStoreFolder{u"Rollback"};
    // The entries the layout names.
    static constexpr Fixed restoreJournal{u"restore.journal"};
    // A journal that could not be read, kept for a look under this name (with "-N" when taken).
    static constexpr Fixed unreadableJournal{u"restore.journal.unreadable"};
    static constexpr Fixed staging{u".staging"};
    static constexpr Fixed appSidecar{u".quillmoss-app.json"};
    static constexpr Fixed appIcon{u".quillmoss-icon.png"};
    static constexpr Fixed forward{u"Forward"};
    static constexpr Fixed snapshots{u"Snapshot"};
    // What the Finder leaves in folders it showed; a root holding nothing else is empty.
    static constexpr Fixed finderInfo{u".DS_Store"};
};

} // namespace quillmoss
