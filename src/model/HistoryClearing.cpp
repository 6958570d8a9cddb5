/*
 * Empties the history at once and leaves the way back to a callback held by the notice.
 */
#include "model/HistoryClearing.h"

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"

#include <QPointer>

namespace quillmoss {

namespace {

// The arguments live in the coroutine's frame, whereas a lambda's captures would go with the
// lambda.
QCoro::Task<void> restoreCleared(QPointer<HistoryStore> history, QList<HistoryEntry> entries)
{
    if (history)
        history->restore(entries);
    co_return;
}

} // namespace

void clearHistoryWithUndo(QuillmossModel &model, HistoryStore &history)
{
    // Copied before the store is emptied, or the undo would restore nothing.
    const QList<HistoryEntry> cleared = history.entries();
    history.setEntries({});
    history.save({});
    model.showCompletionNotice(
        localizedInAppLanguage("History cleared"), {},
        [store = QPointer<HistoryStore>(&history), cleared] { return restoreCleared(store, cleared); });
}

} // namespace quillmoss
