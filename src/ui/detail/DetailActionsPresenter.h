#pragma once

#include "backups/DataSnapshots.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "queue/UpdateQueue.h"
#include "records/AppRecord.h"
#include "rollback/RollbackCenter.h"
#include "ui/detail/DataRestorePromptPresenter.h"
#include "ui/detail/DetailActionBar.h"
#include "ui/detail/DetailAlertButton.h"
#include "ui/detail/DetailDataTexts.h"
#include "ui/detail/DetailPresenter.h"
#include "ui/detail/DetailRollbackAlert.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/pages/BackupFacts.h"
#include "ui/pages/RowJob.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

// The lower block of the detail sheet: the action bar, the Auto-update and data-backup
// switches, the data-backup section with its restore prompt, and the rollback alert. Reads the
// sheet's presenter and the model; changes things only through the operations it is given and
// the model's own. Whatever changes what the app list shows closes the sheet. The sheet
// declares it over its detail presenter, which starts first, and the window's queue, defaults
// and URL opener; without the rollback side nothing rolls back or backs up, and without the
// backup facts no app runs.
class DetailActionsPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::DetailPresenter *detail MEMBER m_detail REQUIRED)
    Q_PROPERTY(quillmoss::UpdateQueue *queue MEMBER m_queue REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::UrlOpener *urls MEMBER m_urls)
    Q_PROPERTY(quillmoss::RollbackCenter *rollback MEMBER m_rollback)
    Q_PROPERTY(quillmoss::BackupFacts *backups MEMBER m_backups)
    // Of the bar's places, as `actions()` gives them.
    Q_PROPERTY(QAbstractItemModel *actionBar READ actionBarModel CONSTANT)
    // The app's update job as the row status reads it; empty without one.
    Q_PROPERTY(quillmoss::RowJob job READ job NOTIFY changed)
    // Where the job's status reads the copies of the app's data; none until started.
    Q_PROPERTY(quillmoss::DataProgress *progress READ progress NOTIFY changed)
    Q_PROPERTY(bool showsAutoUpdate READ showsAutoUpdate NOTIFY changed)
    Q_PROPERTY(bool autoUpdateOn READ autoUpdateOn WRITE setAutoUpdateOn NOTIFY changed)
    Q_PROPERTY(bool showsDataSwitch READ showsDataSwitch NOTIFY changed)
    Q_PROPERTY(bool dataBackupOn READ dataBackupOn WRITE setDataBackupOn NOTIFY changed)
    Q_PROPERTY(QString dataBackupHelp READ dataBackupHelp NOTIFY changed)
    Q_PROPERTY(QString dataMode READ dataMode NOTIFY changed)
    Q_PROPERTY(QString dataStatus READ dataStatus NOTIFY changed)
    Q_PROPERTY(bool showsBackUpNow READ showsBackUpNow NOTIFY changed)
    Q_PROPERTY(bool showsRestore READ showsRestore NOTIFY changed)
    Q_PROPERTY(QString restoreAccessibleName READ restoreAccessibleName NOTIFY changed)
    Q_PROPERTY(bool isDataBusy READ isDataBusy NOTIFY changed)
    Q_PROPERTY(bool showsBackupsLink READ showsBackupsLink NOTIFY changed)
    Q_PROPERTY(bool showsDataProgress READ showsDataProgress NOTIFY changed)
    // -1 while there is no total to measure against.
    Q_PROPERTY(double dataProgress READ dataProgress NOTIFY changed)
    Q_PROPERTY(QString dataRefusal READ dataRefusal NOTIFY changed)
    Q_PROPERTY(bool confirmingRollback READ confirmingRollback NOTIFY rollbackChanged)
    Q_PROPERTY(QString rollbackTitle READ rollbackTitle NOTIFY rollbackChanged)
    Q_PROPERTY(QString rollbackMessage READ rollbackMessage NOTIFY rollbackChanged)
    // The alert's buttons as the alert reads them: {label, role}.
    Q_PROPERTY(QAbstractItemModel *rollbackButtons READ rollbackButtonModel CONSTANT)
    Q_PROPERTY(quillmoss::DataRestorePromptPresenter *restorePrompt READ restorePrompt CONSTANT)
public:
    // The model's and the store's operations the block calls; each left out does nothing.
    struct Operations {
        std::function<void(const AppRecord &)> updateApp = {};
        std::function<void(const QUrl &)> openUrl = {};
        std::function<QCoro::Task<std::optional<DataBackup::Summary>>(QString bundleID)> loadRollbackDataSummary = {};
        std::function<void(const AppRecord &, bool withSettings, bool withData)> rollBack = {};
        std::function<void(const QString &bundleID)> undoRollback = {};
        std::function<bool(const QString &bundleID)> isDataBackedUp = {};
        std::function<void(bool on, const QString &bundleID)> setDataBackup = {};
        std::function<std::optional<QString>(const AppRecord &)> backUpDataNow = {};
        std::function<std::optional<QString>(const AppRecord &, const QString &snapshot)> restoreData = {};
        std::function<bool(const AppRecord &)> isAppRunning = {};
        // The newest kept version archive within the rollback window.
        std::function<std::optional<QString>(const QString &bundleID)> rollbackArchive = {};
        // When a snapshot run last found the app's data unchanged.
        std::function<std::optional<QDateTime>(const QString &bundleID)> unchangedSince = {};
        // The user's home folder, written "~" in folder lines.
        QString home;
    };

    // For QML, which sets the detail presenter and the rest and then starts it.
    explicit DetailActionsPresenter(QObject *parent = nullptr);
    // Started at once; `detail` must have started.
    DetailActionsPresenter(DetailPresenter &detail, Operations operations, QObject *parent = nullptr);
    ~DetailActionsPresenter() override;

    QList<DetailAction> actions() const;
    QAbstractItemModel *actionBarModel() { return &m_actionBarModel; }
    RowJob job() const;
    DataProgress *progress() const;
    bool showsAutoUpdate() const;
    bool autoUpdateOn() const;
    void setAutoUpdateOn(bool on);
    bool showsDataSwitch() const;
    bool dataBackupOn() const;
    void setDataBackupOn(bool on);
    QString dataBackupHelp() const;
    // "full", "reduced" or "" (no section).
    QString dataMode() const;
    QString dataStatus() const;
    bool showsBackUpNow() const;
    bool showsRestore() const;
    QString restoreAccessibleName() const;
    bool isDataBusy() const;
    bool showsBackupsLink() const;
    bool showsDataProgress() const;
    double dataProgress() const;
    QString dataRefusal() const { return m_dataRefusal.value_or(QString()); }
    bool confirmingRollback() const { return m_confirmingRollback; }
    DetailRollbackAlert::Facts rollbackFacts() const;
    QString rollbackTitle() const;
    QString rollbackMessage() const;
    QList<DetailRollbackAlert::Button> rollbackButtons() const;
    QAbstractItemModel *rollbackButtonModel() { return &m_rollbackButtonModel; }
    DataRestorePromptPresenter *restorePrompt() const { return m_prompt; }
    DataRestorePromptPresenter &restorePromptPresenter() const { return *m_prompt; }

    // The bar's buttons by their action names.
    Q_INVOKABLE void act(const QString &action);
    // Loads what data was kept with the newest kept version, then opens the rollback alert.
    Q_INVOKABLE void prepareRollback();
    // The alert's buttons: Cancel closes it; the others roll back with their flags and close the sheet.
    Q_INVOKABLE void chooseRollback(int index);
    Q_INVOKABLE void rollBackAndClose(bool withSettings, bool withData);
    Q_INVOKABLE void backUpNow();
    Q_INVOKABLE void restoreData();
    Q_INVOKABLE void showBackups();
    Q_INVOKABLE void openReport();

Q_SIGNALS:
    void changed();
    void rollbackChanged();

protected:
    void start() override;
    QmlPresenter *builtOver() const override { return m_detail; }

private:
    // What the block calls, over the window's parts QML gave it.
    Operations operationsOverParts() const;
    const AppRecord &record() const;
    QString id() const;
    bool hasJob() const;
    DetailDataTexts::SectionFacts sectionFacts() const;
    void setDataRefusal(std::optional<QString> refusal);
    static QCoro::Task<void> runPrepareRollback(QPointer<DetailActionsPresenter> self, quint64 generation);

    DetailPresenter *m_detail = nullptr;
    UpdateQueue *m_queue = nullptr;
    UserDefaults *m_defaults = nullptr;
    UrlOpener *m_urls = nullptr;
    RollbackCenter *m_rollback = nullptr;
    BackupFacts *m_backups = nullptr;
    // Given by C++, or made from the parts when QML starts it.
    std::optional<Operations> m_ops;
    DataRestorePromptPresenter *m_prompt = nullptr;
    std::optional<QString> m_dataRefusal;
    std::optional<DataBackup::Summary> m_rollbackData;
    bool m_confirmingRollback = false;
    quint64 m_rollbackGeneration = 0;
    RowListModel<DetailAction> m_actionBarModel;
    RowListModel<DetailAlertButton> m_rollbackButtonModel;
};

} // namespace quillmoss
