#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quillmoss::test {

// Records what appears in, leaves or is made in some folders (not below them), in the order the
// kernel saw it happen: one queue for all of them, so a test can tell which of two changes in
// different folders came first.
class FolderEvents
{
public:
    struct Change {
        QString folder;
        QString name;
        // The name arrived: made there, or moved in.
        bool arrived = false;
    };

    // Watching starts at once; a folder that cannot be watched fails the test.
    explicit FolderEvents(const QStringList &folders);
    ~FolderEvents();
    FolderEvents(const FolderEvents &) = delete;
    FolderEvents &operator=(const FolderEvents &) = delete;

    // Every change so far, oldest first.
    QList<Change> changes();

private:
    int m_fd = -1;
    QMap<int, QString> m_folders;
    QList<Change> m_changes;
};

} // namespace quillmoss::test
