#include "rollback/BackupStoreMove.h"

#include "backups/BackupApps.h"
#include "backups/BackupLocationCheck.h"
#include "backups/BackupState.h"
#include "backups/StorePath.h"
#include "model/QuillmossModel.h"
#include "platform/FolderPicker.h"
#include "platform/UserDefaults.h"
#include "records/ByteCountText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QSet>

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// The error text of a folder that cannot take the store; nothing for one that can, and for
// the store's own folder, which is no change at all.
std::optional<QString> checkText(BackupLocationCheck::Case check)
{
    using Case = BackupLocationCheck::Case;
    switch (check) {
    case Case::unusable:
        return translated("That folder can’t be used for backups.");
    case Case::notWritable:
        return translated("Quillmoss can’t write to that folder.");
    case Case::notLocal:
        return translated("Choose a drive connected to this Mac, not a network folder.");
    case Case::insideBackups:
        return translated("Choose a folder outside the backups.");
    case Case::unsupportedFormat:
        return translated(
            "Choose a drive formatted as APFS or Mac OS Extended. Other formats lose files’ permissions.");
    case Case::sameLocation:
    case Case::usable:
        break;
    }
    return std::nullopt;
}

} // namespace

BackupStoreMove::BackupStoreMove(QuillmossModel &model, Parts parts, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_parts(std::move(parts))
{}

std::optional<QString> BackupStoreMove::backupMoveRefusal() const
{
    if (m_model.isBusy() || m_model.rollbackJob() || !m_model.reinstallingIDs().isEmpty())
        return translated("Wait for the updates to finish, then try again.");
    const bool passRunning = m_parts.snapshotPassRunning && m_parts.snapshotPassRunning();
    if (!m_model.dataBusyIDs().isEmpty() || m_model.restoringData() || passRunning || m_model.backUpAllProgress())
        return translated("Wait for the data backup to finish, then try again.");
    return std::nullopt;
}

QCoro::Task<void> BackupStoreMove::chooseBackupLocation()
{
    if (m_model.backupMove())
        co_return;
    if (const std::optional<QString> refusal = backupMoveRefusal()) {
        m_model.setLastError(*refusal);
        co_return;
    }
    QPointer<BackupStoreMove> self(this);
    FolderPicker::Request request{
        translated("Keep Backups Here"),
        translated("Choose where Quillmoss keeps earlier versions and app data, such as an external drive."),
    };
    const std::optional<QString> chosen = co_await m_parts.picker.chooseFolder(std::move(request));
    // The panel does not hold the program still: a move or another job may have started meanwhile.
    if (!self || !chosen || chosen->isEmpty() || m_model.backupMove())
        co_return;
    if (const std::optional<QString> refusal = backupMoveRefusal()) {
        m_model.setLastError(*refusal);
        co_return;
    }

    const QString folder = QDir::cleanPath(*chosen);
    const BackupLocationCheck check = m_parts.store.checkBackupLocation(folder);
    if (const std::optional<QString> text = checkText(check.value)) {
        m_model.setLastError(*text);
        co_return;
    }
    if (check.value != BackupLocationCheck::Case::usable)
        co_return;
    const std::optional<QString> newRoot = StorePath::of(folder, {StorePath::chosenStoreFolder});
    if (!newRoot)
        co_return;
    changeBackupLocation(*newRoot, commitLocation(m_parts.defaults, folder));
}

void BackupStoreMove::useDefaultBackupLocation()
{
    if (m_model.backupMove() || !m_parts.store.backupLocation())
        return;
    if (const std::optional<QString> refusal = backupMoveRefusal()) {
        m_model.setLastError(*refusal);
        return;
    }
    const QString defaultRoot = m_parts.store.defaultRoot();
    if (defaultRoot.isEmpty())
        return;
    changeBackupLocation(defaultRoot, commitLocation(m_parts.defaults, std::nullopt));
}

QCoro::Task<void> BackupStoreMove::refreshReturnedApps()
{
    QPointer<QuillmossModel> model(&m_model);
    const QSet<QString> returned = co_await m_parts.apps.returnedAppIDs();
    if (model)
        model->setWaitingReturnIDs(returned);
}

RollbackStore::MoveCommit BackupStoreMove::commitLocation(UserDefaults &defaults, std::optional<QString> folder)
{
    return [&defaults, folder = std::move(folder)] {
        const QString key = QString::fromUtf16(RollbackStore::locationKey);
        if (folder)
            defaults.setString(key, *folder);
        else
            defaults.remove(key);
        // The commit is the move's point of no return: it must survive a crash right after it.
        defaults.flush();
    };
}

void BackupStoreMove::changeBackupLocation(const QString &newRoot, RollbackStore::MoveCommit commit)
{
    const std::optional<QString> oldRoot = m_parts.store.availableBackupsRoot();
    if (!oldRoot) {
        // The store in force is out of reach: there is nothing to carry over, and one left on
        // a missing drive stays there unused.
        commit();
        afterLocationChange();
        return;
    }
    m_model.setBackupMove(ProgressPair{0, 0});
    m_moveTask = TaskHandle::start(
        [this, from = *oldRoot, to = newRoot, commit](CancelToken) { return runBackupMove(from, to, commit); });
}

QCoro::Task<void> BackupStoreMove::runBackupMove(QString oldRoot, QString newRoot, RollbackStore::MoveCommit commit)
{
    QPointer<BackupStoreMove> self(this);
    RollbackStore::MoveProgress progress = postBackupMoveProgress();
    const BackupMoveResult result = co_await m_parts.store.copyBackupStore(std::move(oldRoot), std::move(newRoot),
                                                                           std::move(progress), std::move(commit));
    if (!self)
        co_return;
    m_model.setBackupMove(std::nullopt);
    reportMove(result);
    afterLocationChange();
}

void BackupStoreMove::reportMove(const BackupMoveResult &result)
{
    switch (result.value) {
    case BackupMoveResult::Case::moved:
        m_model.showCompletionNotice(translated("Backups moved."), {});
        return;
    case BackupMoveResult::Case::failed:
        m_model.setLastError(translated("Backups couldn’t be moved there, so they stay where they were."));
        return;
    case BackupMoveResult::Case::notEnoughSpace: {
        const QLocale locale = m_model.appLocale();
        m_model.setLastError(translated("Not enough space there: backups need %1, %2 is free.")
                                 .arg(fileByteCount(result.needed, locale), fileByteCount(result.free, locale)));
        return;
    }
    }
}

void BackupStoreMove::afterLocationChange()
{
    BackupState::shared().bump();
    m_refreshTask = TaskHandle::start([this](CancelToken) { return refreshReturnedApps(); });
}

RollbackStore::MoveProgress BackupStoreMove::postBackupMoveProgress()
{
    // The store posts each report to the main thread; one that arrives after the move ended
    // must not bring the bar back.
    return [model = QPointer<QuillmossModel>(&m_model)](int done, int total) {
        if (model && model->backupMove())
            model->setBackupMove(ProgressPair{done, total});
    };
}

} // namespace quillmoss
