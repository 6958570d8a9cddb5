/*
 * Enters five made-up copies in the store as if they were running.
 */
#include "GalleryProgress.h"

#include "backups/DataProgress.h"

#include <QString>

using namespace quillmoss;

void showGalleryDataCopies(DataProgress &store)
{
    struct Copy {
        const char *bundleID;
        DataProgress::Kind kind;
        qint64 done;
        qint64 total;
    };
    // A total of 0 is a copy of unknown size; 3'200'000 of 12'800'000 is a quarter, as is 1 of 4.
    const Copy copies[] = {
        {"com.example.queued-backup", DataProgress::Kind::backingUp, 0, 0},
        {"com.example.installed-restore", DataProgress::Kind::restoring, 1, 4},
        {"com.example.data-backup", DataProgress::Kind::backingUp, 3'200'000, 12'800'000},
        {"com.example.rollback-unsized", DataProgress::Kind::restoring, 0, 0},
        {"com.example.rollback-quarter", DataProgress::Kind::restoring, 1, 4},
    };
    for (const Copy &copy : copies) {
        const QString id = QString::fromLatin1(copy.bundleID);
        // The copy is begun before its amounts are set, and nothing here ends it.
        store.begin(id, copy.kind);
        store.update(id, copy.done, copy.total);
    }
}
