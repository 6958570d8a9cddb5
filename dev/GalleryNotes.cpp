/*
 * Blocks the caller while the event loop turns, until the shared cache can give the notes of each
 * record that has some.
 */
#include "GalleryNotes.h"

#include "ui/detail/ReleaseNoteCache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace quillmoss;

void waitForReleaseNotes(const QList<AppRecord> &records)
{
    ReleaseNoteCache &notes = ReleaseNoteCache::shared();
    // One deadline covers the whole list, not each record.
    const QDeadlineTimer deadline(10'000);
    for (const AppRecord &record : records) {
        if (!record.update || !record.update->releaseNotesHTML)
            continue;
        while (!notes.lines(*record.update->releaseNotesHTML) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}
