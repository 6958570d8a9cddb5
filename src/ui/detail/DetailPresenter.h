#pragma once

#include "backups/BackupState.h"
#include "backups/DataManifest.h"
#include "backups/DataProgress.h"
#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/AppLocator.h"
#include "queue/UpdateQueue.h"
#include "records/AppRecord.h"
#include "ui/detail/DetailContext.h"
#include "ui/detail/DetailFactChips.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/pages/BackupFacts.h"
#include "ui/pages/FactTagRow.h"
#include "ui/pages/PageNavigator.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoss {

// The detail sheet of one app: its header, status lines, facts and details, recomputed from
// the model and the history whenever they change and once the update's release notes are read
// (ReleaseNoteCache), and the sheet's own state. While it lives it loads the app's data folders
// and its newest data backups off the main thread, again when the backup store changes; of
// loads of one kind the one started last is the one that shows. The sheet declares it over the
// window, whose open detail it shows and which it closes, and the window's model, history,
// clock and queue; without the backup facts nothing is kept to go back to and no data loads,
// and without the app locator Setapp is never there.
class DetailPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::PageNavigator *window MEMBER m_window REQUIRED)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::HistoryStore *history MEMBER m_history REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::UpdateQueue *queue MEMBER m_queue REQUIRED)
    Q_PROPERTY(quillmoss::DataProgress *progress MEMBER m_progress REQUIRED)
    Q_PROPERTY(quillmoss::BackupState *backupState MEMBER m_backupState REQUIRED)
    Q_PROPERTY(quillmoss::BackupFacts *backups MEMBER m_backups)
    Q_PROPERTY(quillmoss::AppLocator *apps READ apps WRITE setApps)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString appPath READ appPath CONSTANT)
    Q_PROPERTY(QString statusWord READ statusWord NOTIFY changed)
    Q_PROPERTY(bool hasVersionChange READ hasVersionChange NOTIFY changed)
    Q_PROPERTY(QString installedVersionText READ installedVersionText NOTIFY changed)
    Q_PROPERTY(QString offeredVersionText READ offeredVersionText NOTIFY changed)
    // Of {text, help}, as `tags()` writes them.
    Q_PROPERTY(QAbstractItemModel *tags READ tagModel CONSTANT)
    Q_PROPERTY(QString waitNote READ waitNote NOTIFY changed)
    Q_PROPERTY(QString sizeAndReleaseText READ sizeAndReleaseText NOTIFY changed)
    Q_PROPERTY(QString installedLine READ installedLine NOTIFY changed)
    Q_PROPERTY(QStringList statusLines READ statusLines NOTIFY changed)
    // Of {symbol, text, info, muted}, as `chips()` writes them.
    Q_PROPERTY(quillmoss::RowListModelBase *chips READ chipModel CONSTANT)
    // The recent history and the download's details, those there are.
    Q_PROPERTY(QStringList detailLines READ detailLines NOTIFY changed)
    Q_PROPERTY(bool showsFactsRow READ showsFactsRow NOTIFY changed)
    Q_PROPERTY(bool showsDetailsToggle READ showsDetailsToggle NOTIFY changed)
    Q_PROPERTY(bool showsDetails READ showsDetails WRITE setShowsDetails NOTIFY showsDetailsChanged)
    Q_PROPERTY(bool isSetappManaged READ isSetappManaged CONSTANT)
    Q_PROPERTY(QString setappNewerText READ setappNewerText CONSTANT)
    Q_PROPERTY(bool setappInstalled READ setappInstalled CONSTANT)
    Q_PROPERTY(QString automaticUpdateNote READ automaticUpdateNote NOTIFY changed)
    Q_PROPERTY(qreal contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(qreal areaHeight READ areaHeight NOTIFY contentHeightChanged)
public:
    struct Services {
        QuillmossModel &model;
        HistoryStore &history;
        Clock &clock;
        // Where the copies of the app's data report, and the backup store its changes.
        DataProgress &progress;
        BackupState &backupState;
        // Why the app's automatic install waits; none: it never does.
        std::function<std::optional<QString>(const AppRecord &)> autoUpdateNote = {};
        // Whether an earlier version is kept to go back to; none: it is not.
        std::function<bool(const InstalledApp &)> canRollBack = {};
        std::function<bool()> setappInstalled = {};
        std::function<void()> openSetapp = {};
        // The app's data folders for its bundle path and id; called off the main thread.
        std::function<QStringList(const QString &appPath, const QString &bundleID)> dataLocations = {};
        // The backup store's root in force, read on the main thread; none: no backups load.
        std::function<QString()> backupsRoot = {};
        // Closes the sheet.
        std::function<void()> dismiss = {};
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    struct DataFolder {
        QString path;
        qint64 bytes = 0;
        bool operator==(const DataFolder &) const = default;
    };

    // For QML, which sets the window and the rest and then starts it.
    explicit DetailPresenter(QObject *parent = nullptr);
    // Started at once.
    DetailPresenter(AppRecord record, Services services, QObject *parent = nullptr);
    ~DetailPresenter() override;

    const AppRecord &record() const { return m_record; }
    // The context the texts are told in, read from the model and the history when the sheet
    // opened and again whenever either changes.
    const DetailContext &context() const { return m_context; }
    const Services &services() const { return *m_services; }

    QString name() const;
    QString appPath() const;
    QString statusWord() const;
    bool hasVersionChange() const;
    QString installedVersionText() const;
    QString offeredVersionText() const;
    QList<FactTagRow> tags() const;
    QAbstractItemModel *tagModel() { return &m_tagModel; }
    QString waitNote() const;
    QString sizeAndReleaseText() const;
    QString installedLine() const;
    QStringList statusLines() const;
    QList<DetailChip> chips() const;
    RowListModelBase *chipModel() { return &m_chipModel; }
    QString recentHistoryText() const;
    QString downloadDetails() const;
    QStringList detailLines() const;
    bool showsFactsRow() const;
    bool showsDetailsToggle() const;
    bool showsDetails() const { return m_showsDetails; }
    void setShowsDetails(bool shows);
    bool isSetappManaged() const;
    QString setappNewerText() const;
    bool setappInstalled() const;
    QString automaticUpdateNote() const;
    AppLocator *apps() const { return m_apps.get(); }
    // Keeps the locator the caller's shared pointer owns.
    void setApps(AppLocator *apps) { m_apps = apps ? apps->shared_from_this() : nullptr; }
    qreal contentHeight() const { return m_contentHeight; }
    void setContentHeight(qreal height);
    qreal areaHeight() const;

    const QList<DataFolder> &dataFolders() const { return m_dataFolders; }
    const std::optional<DataBackup::Manifest> &latestData() const { return m_latestData; }
    const std::optional<DataBackup::Manifest> &snapshotData() const { return m_snapshotData; }
    // Whether the store holds anything of the app, read with the data backups.
    bool hasBackups() const { return m_hasBackups; }

    // Each starts a load of its kind; an earlier one still running is not stopped, but its
    // result is dropped.
    void loadDataFolders();
    void loadDataBackups();

    Q_INVOKABLE void close();
    Q_INVOKABLE void openSetapp();

Q_SIGNALS:
    void changed();
    void showsDetailsChanged();
    void contentHeightChanged();
    void dataFoldersChanged();
    void dataBackupsChanged();

protected:
    void start() override;

private:
    struct BackupFacts {
        std::optional<DataBackup::Manifest> latest;
        std::optional<DataBackup::Manifest> snapshot;
        bool hasBackups = false;
    };
    DetailContext readContext() const;
    // Reads the context again and tells the view.
    void refresh();
    static QCoro::Task<void> runFolderLoad(QPointer<DetailPresenter> self, quint64 generation);
    static QCoro::Task<void> runBackupLoad(QPointer<DetailPresenter> self, quint64 generation, QString root);

    PageNavigator *m_window = nullptr;
    QuillmossModel *m_model = nullptr;
    HistoryStore *m_history = nullptr;
    Clock *m_clock = nullptr;
    DataProgress *m_progress = nullptr;
    BackupState *m_backupState = nullptr;
    UpdateQueue *m_queue = nullptr;
    ::quillmoss::BackupFacts *m_backups = nullptr;
    std::shared_ptr<AppLocator> m_apps;
    AppRecord m_record;
    // None until started.
    std::optional<Services> m_services;
    // Read once per change rather than once per text: reading it touches the rollback store on disk.
    DetailContext m_context;
    bool m_showsDetails = false;
    qreal m_contentHeight = 300;
    QList<DataFolder> m_dataFolders;
    std::optional<DataBackup::Manifest> m_latestData;
    std::optional<DataBackup::Manifest> m_snapshotData;
    bool m_hasBackups = false;
    quint64 m_folderGeneration = 0;
    quint64 m_backupGeneration = 0;
    RowListModel<FactTagRow> m_tagModel;
    RowListModel<DetailChip> m_chipModel;
};

} // namespace quillmoss
