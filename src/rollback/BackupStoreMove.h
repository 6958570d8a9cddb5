#pragma once

#include "backups/BackupMoveResult.h"
#include "backups/RollbackStore.h"
#include "core/TaskHandle.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class BackupApps;
class FolderPicker;
class QuillmossModel;
class UserDefaults;

// Where the backup store lives, as the user changes it: choosing a folder (or going back to
// the default), checking it, moving the store there with item progress in the model's
// `backupMove`, and recording the new location only once the copy is whole. Also keeps the
// model's list of removed apps that came back in step with the store in force. Main thread.
class BackupStoreMove : public QObject
{
    Q_OBJECT

public:
    struct Parts {
        RollbackStore &store;
        BackupApps &apps;
        UserDefaults &defaults;
        FolderPicker &picker;
        // Whether the scheduled data-snapshot pass runs now.
        std::function<bool()> snapshotPassRunning;
    };

    // The model and everything in `parts` must outlive this object.
    BackupStoreMove(QuillmossModel &model, Parts parts, QObject *parent = nullptr);

    // Why the location cannot change now; nothing when it can.
    std::optional<QString> backupMoveRefusal() const;
    // Lets the user pick a folder and, when it can hold the store, moves the store there. Ends
    // once the move has started; its outcome comes as the notice or the error text.
    QCoro::Task<void> chooseBackupLocation();
    // Moves the store back to the default root, or only forgets the chosen folder when its
    // drive is not there.
    void useDefaultBackupLocation();
    // Sets the model's waiting returned apps from the store in force.
    QCoro::Task<void> refreshReturnedApps();

    // The commit of a move: `folder` (a standardized path) becomes the chosen location, or,
    // without one, the choice is removed so the default root is in force.
    static RollbackStore::MoveCommit commitLocation(UserDefaults &defaults, std::optional<QString> folder);

    // The running move with its report, or the last one.
    const TaskHandle &moveTask() const { return m_moveTask; }

private:
    void changeBackupLocation(const QString &newRoot, RollbackStore::MoveCommit commit);
    QCoro::Task<void> runBackupMove(QString oldRoot, QString newRoot, RollbackStore::MoveCommit commit);
    void reportMove(const BackupMoveResult &result);
    void afterLocationChange();
    // Publishes each report of the copy as the model's `backupMove` while the move runs.
    RollbackStore::MoveProgress postBackupMoveProgress();

    QuillmossModel &m_model;
    Parts m_parts;
    TaskHandle m_moveTask;
    TaskHandle m_refreshTask;
};

} // namespace quillmoss
