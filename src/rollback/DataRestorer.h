#pragma once

#include "backups/DataRestore.h"
#include "core/Result.h"
#include "core/TaskHandle.h"
#include "core/Timestamp.h"
#include "records/AppRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class AppDataBackups;
class BackupApps;
class Clock;
class FileCloner;
class QuillmossModel;
class RollbackStore;
class RunningApps;

// Puts an app's data back from one of its snapshots at the user's request: decides whether the
// restore may start, marks the app busy, runs the journalled swap on the thread pool with byte
// progress, and tells the outcome as a notice, an error text and a history entry. One restore
// at a time in the whole program. Main thread.
class DataRestorer : public QObject
{
    Q_OBJECT

public:
    using RestoreResult = Result<QStringList, DataBackup::RestoreFailure>;

    struct Parts {
        const RollbackStore &store;
        const AppDataBackups &backups;
        BackupApps &apps;
        const RunningApps &runningApps;
        const FileCloner &cloner;
        const Clock &clock;
        // Whether a data job of the app may start now (no update, rollback, move or other data
        // job in the way).
        std::function<bool(const QString &bundleID)> canRunDataJob;
        // A snapshot's date as the notices write it ("today at 9:41", say).
        std::function<QString(const QDateTime &date)> dayTimeText;
    };

    // The model and everything in `parts` must outlive this object.
    DataRestorer(QuillmossModel &model, Parts parts, QObject *parent = nullptr);

    // Restores the newest complete snapshot of the app's snapshot folder in the store in force;
    // nothing happens when there is none. Answers as restoreData.
    std::optional<QString> restoreLatestData(const AppRecord &record);
    // Starts restoring `snapshot` (a snapshot folder) over the app's data and answers at once:
    // the text to show the user when the app must quit first, else nothing. Other refusals are
    // silent, or the error text for a snapshot that is not one of the app's.
    std::optional<QString> restoreData(const AppRecord &record, const QString &snapshot);

    // The restore itself, also for the reinstall of a removed app: copies the pairs' sources
    // into place under the restore journal on the thread pool, the data's progress going to
    // DataProgress. Answers the earlier data left beside the restored data because the Trash
    // refused it.
    QCoro::Task<RestoreResult> runRestore(QList<DataBackup::RestorePair> pairs, QString bundleID);
    // The same for a request of the caller's own (moving, where the set-aside data goes, its
    // progress or none); the journal and the places a restore may act in are filled in here.
    QCoro::Task<RestoreResult> runRestore(DataBackup::RestoreRequest request);

    // The running restore, or the last one.
    const TaskHandle &restoreTask() const { return m_restoreTask; }

private:
    QCoro::Task<void> performDataRestore(QList<DataBackup::RestorePair> pairs, AppRecord record, Timestamp date,
                                         QString name);
    void reportRestore(const RestoreResult &result, const AppRecord &record, Timestamp date, const QString &name);

    QuillmossModel &m_model;
    Parts m_parts;
    TaskHandle m_restoreTask;
};

} // namespace quillmoss
