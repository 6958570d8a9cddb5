#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace quillmoss {

// One reading of a folder's entries: every name, hidden ones included, in the order the file
// system gives them, each with its kind as the entry itself is (a link is a link, whatever it
// points at). Walkers decide from this what to enter or probe, so they need not ask the file
// system again about each entry.
class FolderListing
{
public:
    enum class Kind { folder, link, other };
    struct Entry {
        QString name;
        Kind kind = Kind::other;
    };
    // Nothing there to hold entries (no such path, or not a folder) is told apart from a folder
    // that cannot be read, which may hold anything.
    enum class Outcome { read, absent, unreadable };

    // The entries of `path`, a link to a folder followed.
    static FolderListing read(const QString &path);

    Outcome outcome() const { return m_outcome; }
    // Empty unless the folder was read.
    const QList<Entry> &entries() const { return m_entries; }
    // Whether the folder may hold an entry `name`: listed, or the folder could not be read.
    bool mayHold(QStringView name) const;

private:
    Outcome m_outcome = Outcome::absent;
    QList<Entry> m_entries;
};

} // namespace quillmoss
