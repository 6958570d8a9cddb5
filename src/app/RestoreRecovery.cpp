/*
 * Gives the model services two functions for a data restore that was interrupted: one reads whose
 * restore the journal records, the other finishes the recovery off the main thread and logs the
 * paths it left. Both ask the store for the journal's path on each call and do nothing when it is
 * empty.
 */
#include "app/RestoreRecovery.h"

#include "backups/BackupsLog.h"
#include "backups/DataJournal.h"
#include "backups/DataRecovery.h"
#include "backups/RollbackStore.h"
#include "core/Async.h"
#include "model/ModelServices.h"
#include "platform/UserFolders.h"

namespace quillmoss {

namespace {

std::optional<ModelServices::RestoreJournal> readRestoreJournal(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    Result<std::optional<DataBackup::Journal>, QString> read = DataBackup::readJournal(path);
    // An unreadable journal is set aside and then counts as no journal.
    if (!read) {
        DataBackup::setAsideUnreadableJournal(path, read.error());
        return std::nullopt;
    }
    if (!*read)
        return std::nullopt;
    return ModelServices::RestoreJournal{(*read)->bundleID};
}

// Journal and places are taken by value because the coroutine outlives the caller's locals; the
// cloner is only pointed to and must live until the recovery ends.
QCoro::Task<void> recoverAtLaunch(QString journal, DataBackup::RestorePlaces places, const FileCloner *cloner)
{
    if (journal.isEmpty())
        co_return;
    auto recover = [journal, places, cloner]() { return recoverInterruptedDataRestore(journal, places, *cloner); };
    const QStringList left = co_await runOffMain(std::move(recover));
    // One line for the whole recovery, so what was left reads as one event in the log.
    if (!left.isEmpty())
        qCCritical(lcRollback).noquote() << QStringLiteral("Restore recovery left %1 in place").arg(pathList(left));
}

} // namespace

QString pathList(const QStringList &paths)
{
    return paths.join(QStringLiteral(", "));
}

void installRestoreRecovery(ModelServices &services, const RollbackStore &store, const UserFolders &folders,
                            const FileCloner &cloner)
{
    // Both functions hold references, so the store, folders and cloner must outlive their use by
    // the services.
    services.readRestoreJournal = [&store] { return readRestoreJournal(store.restoreJournalURL()); };
    // The store's settings are read here, on the model's thread; the recovery gets plain values.
    services.recoverRestoreAtLaunch = [&store, &folders, &cloner] {
        DataBackup::RestorePlaces places{folders.userApplicationSupport(), store.storeRoots()};
        return recoverAtLaunch(store.restoreJournalURL(), std::move(places), &cloner);
    };
}

} // namespace quillmoss
