#include "rollback/DataRestorer.h"

#include "backups/AppDataBackups.h"
#include "backups/BackupApps.h"
#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/DataManifest.h"
#include "backups/DataProgress.h"
#include "backups/DataSnapshots.h"
#include "backups/RollbackStore.h"
#include "backups/StorePath.h"
#include "core/Async.h"
#include "core/FileError.h"
#include "download/SparkleInstallRunningApps.h"
#include "model/ModelUtilities.h"
#include "model/QuillmossModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <variant>

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

QString failureText(const QString &name)
{
    return translated("Couldn’t restore %1’s data. It was left as it was.").arg(name);
}

QString failureReason(const DataBackup::RestoreFailure &failure)
{
    if (const auto *error = std::get_if<FileError>(&failure))
        return error->message();
    switch (std::get<DataBackup::RestoreError>(failure)) {
    case DataBackup::RestoreError::missingSource:
        return QStringLiteral("a copy in the snapshot is missing");
    case DataBackup::RestoreError::asideInTheWay:
        return QStringLiteral("an earlier restore's set-aside data is in the way");
    case DataBackup::RestoreError::unexpectedPath:
        return QStringLiteral("a path lies outside the places a restore may touch");
    case DataBackup::RestoreError::restoreInProgress:
        return QStringLiteral("a restore journal is there");
    }
    return {};
}

} // namespace

DataRestorer::DataRestorer(QuillmossModel &model, Parts parts, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_parts(std::move(parts))
{}

std::optional<QString> DataRestorer::restoreLatestData(const AppRecord &record)
{
    // A chosen drive that is missing is looked in anyway: it has no snapshot, so nothing starts.
    const QString root = m_parts.store.availableBackupsRoot().value_or(m_parts.store.backupsRoot());
    const std::optional<QString> folder = StorePath::of(root, {record.id(), StorePath::snapshots});
    if (!folder)
        return std::nullopt;
    const QList<DataBackup::Snapshot> snapshots = DataBackup::snapshots(*folder);
    if (snapshots.isEmpty())
        return std::nullopt;
    return restoreData(record, snapshots.first().url);
}

std::optional<QString> DataRestorer::restoreData(const AppRecord &record, const QString &snapshot)
{
    const QString id = record.id();
    if (!m_parts.canRunDataJob || !m_parts.canRunDataJob(id) || m_model.restoringData())
        return std::nullopt;
    const std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(snapshot);
    if (!manifest)
        return std::nullopt;
    const QString name = m_model.displayName(record.app);
    if (SparkleInstall::isAppRunning(record.app.path, m_parts.runningApps))
        return translated("Quit %1 to restore its data.").arg(name);
    const std::optional<QList<DataBackup::RestorePair>> pairs =
        m_parts.backups.findDataSnapshot(snapshot, id, record.app.path.toLocalFile());
    if (!pairs || pairs->isEmpty()) {
        m_model.setLastError(failureText(name));
        return std::nullopt;
    }

    // The app stops waiting for its data once a restore is accepted, whatever comes of it.
    BackupApps *apps = &m_parts.apps;
    TaskHandle::start([apps, id](CancelToken) { return apps->markReturnHandled(id); });
    IdSet waiting = m_model.waitingReturnIDs();
    waiting.remove(id);
    m_model.setWaitingReturnIDs(waiting);
    IdSet busy = m_model.dataBusyIDs();
    busy.insert(id);
    m_model.setDataBusyIDs(busy);
    m_model.setRestoringData(true);
    DataProgress::shared().begin(id, DataProgress::Kind::restoring);

    m_restoreTask = TaskHandle::start([this, pairs = *pairs, record, date = manifest->date, name](CancelToken) {
        return performDataRestore(pairs, record, date, name);
    });
    return std::nullopt;
}

QCoro::Task<DataRestorer::RestoreResult> DataRestorer::runRestore(QList<DataBackup::RestorePair> pairs,
                                                                  QString bundleID)
{
    DataBackup::RestoreRequest request;
    request.pairs = std::move(pairs);
    request.moving = false;
    request.bundleID = bundleID;
    DataProgress *progress = &DataProgress::shared();
    request.progress = [progress, bundleID](qint64 done, qint64 total) { progress->report(bundleID, done, total); };
    co_return co_await runRestore(std::move(request));
}

QCoro::Task<DataRestorer::RestoreResult> DataRestorer::runRestore(DataBackup::RestoreRequest request)
{
    // Read here, on the main thread, where the settings naming the store may be read.
    request.journal = m_parts.store.restoreJournalURL();
    request.places = m_parts.backups.restorePlaces();
    const FileCloner *cloner = &m_parts.cloner;
    const Clock *clock = &m_parts.clock;
    auto restore = [request, cloner, clock] { return DataBackup::restore(request, *cloner, *clock); };
    co_return co_await runOffMain(std::move(restore));
}

QCoro::Task<void> DataRestorer::performDataRestore(QList<DataBackup::RestorePair> pairs, AppRecord record,
                                                   Timestamp date, QString name)
{
    QPointer<DataRestorer> self(this);
    QString id = record.id();
    qCInfo(lcRollback).noquote() << "Restoring the data of" << name << "(" + id + ") from"
                                 << date.toDateTime().toString(Qt::ISODate);
    const RestoreResult result = co_await runRestore(std::move(pairs), id);
    if (!self)
        co_return;
    // The marks go first, so whatever reacts to the outcome may start the next data job.
    DataProgress::shared().clear(id);
    IdSet busy = m_model.dataBusyIDs();
    busy.remove(id);
    m_model.setDataBusyIDs(busy);
    m_model.setRestoringData(false);
    reportRestore(result, record, date, name);
    BackupState::shared().bump();
}

void DataRestorer::reportRestore(const RestoreResult &result, const AppRecord &record, Timestamp date,
                                 const QString &name)
{
    if (!result) {
        qCWarning(lcRollback).noquote() << "the data of" << record.id()
                                        << "was not restored:" << failureReason(result.error());
        m_model.setLastError(failureText(name));
        return;
    }
    QList<QUrl> left;
    for (const QString &path : result.value())
        left.append(QUrl::fromLocalFile(path));
    qCInfo(lcRollback).noquote() << "Restored the data of" << record.id() << ";" << left.size()
                                 << "earlier items left beside it";
    m_model.recordDataHistory(record.app, HistoryEntry::Outcome{HistoryEntry::Outcome::DataRestored{date}},
                              leftInPlaceNote(left));
    const QString when = m_parts.dayTimeText ? m_parts.dayTimeText(date.toDateTime()) : QString();
    const QString text = left.isEmpty()
                             ? translated("Restored %1’s data from %2. Its earlier data is in the Trash.")
                             : translated("Restored %1’s data from %2. Some of its earlier data was left beside it.");
    m_model.showCompletionNotice(text.arg(name, when), {record.app.path});
}

} // namespace quillmoss
