#pragma once

#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "history/HistoryEntry.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "model/SheetTab.h"
#include "records/AppRecord.h"
#include "records/QueueRows.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/menubar/AutopilotPausePresenter.h"
#include "ui/menubar/InstallProgressPresenter.h"
#include "ui/menubar/PanelRowListModel.h"
#include "ui/menubar/QueueActions.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class AutopilotPausePresenter;
class InstallProgressPresenter;

// The menu bar panel: whether the apps are up to date, what is pending and what runs, the
// critical-update card, the links to Tools and History, the Autopilot switch, and the few
// actions that make sense from the menu bar. Everything shown is worked out from the model,
// the history and the tool centre when they signal, and once release notes are read; the one
// state of its own is whether the pending list shows every row. "Updated today" and the last
// check's time also follow the turn of the local day. The tray panel declares it over the
// panel's context.
class MenuBarPanelPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::HistoryStore *history MEMBER m_history REQUIRED)
    Q_PROPERTY(quillmoss::ToolCenter *tools MEMBER m_tools REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::QueueActions *queue MEMBER m_queue REQUIRED)
    // Opens the main window and Settings, and quits.
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell REQUIRED)
    Q_PROPERTY(QString lastCheckText READ lastCheckText NOTIFY changed)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed)
    Q_PROPERTY(bool refreshSpinning READ refreshSpinning NOTIFY changed)
    // "count", "checking", "upToDate" or "failed".
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString headlineText READ headlineText NOTIFY changed)
    // The pending downloads' total size, or empty when none is known.
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(int scanDone READ scanDone NOTIFY changed)
    Q_PROPERTY(int scanTotal READ scanTotal NOTIFY changed)
    Q_PROPERTY(bool hasCritical READ hasCritical NOTIFY changed)
    Q_PROPERTY(QString criticalName READ criticalName NOTIFY changed)
    Q_PROPERTY(QString criticalLine READ criticalLine NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    // The rows shown, in order: {appId, row}, `row` being the row's PanelUpdateRowPresenter.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(bool rowsScroll READ rowsScroll NOTIFY changed)
    Q_PROPERTY(bool showsAll READ showsAll NOTIFY changed)
    Q_PROPERTY(bool showsToggle READ showsToggle NOTIFY changed)
    Q_PROPERTY(QString toggleText READ toggleText NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    // "rollback", "continue", "update", "appStore" or empty.
    Q_PROPERTY(QString actionRow READ actionRow NOTIFY changed)
    Q_PROPERTY(QString rollbackText READ rollbackText NOTIFY changed)
    Q_PROPERTY(QString updateButtonTitle READ updateButtonTitle NOTIFY changed)
    Q_PROPERTY(QString toolsSummary READ toolsSummary NOTIFY changed)
    Q_PROPERTY(QString updatedTodayText READ updatedTodayText NOTIFY changed)
    Q_PROPERTY(QStringList updatedTodayIcons READ updatedTodayIcons NOTIFY changed)
    Q_PROPERTY(bool autopilotOn READ autopilotOn NOTIFY changed)
    Q_PROPERTY(QString autopilotDescription READ autopilotDescription NOTIFY changed)
    // Made when it starts.
    Q_PROPERTY(quillmoss::InstallProgressPresenter *installProgress READ installProgress NOTIFY readyChanged)
    Q_PROPERTY(quillmoss::AutopilotPausePresenter *pause READ pause NOTIFY readyChanged)
public:
    struct Services {
        QuillmossModel &model;
        HistoryStore &history;
        ToolCenter &tools;
        Clock &clock;
        QueueActions &queue;
        // Brings the main window forward (and puts the panel away).
        std::function<void()> openSheet;
        // The Settings window's opener, when the app delegate holds one; none does nothing.
        std::function<void()> openSettings;
        // The application's request to quit, with its rule for running installs.
        std::function<void()> terminate;
        // Whose calendar days tell today from another day.
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    // For QML, which sets the required properties and then starts it.
    explicit MenuBarPanelPresenter(QObject *parent = nullptr);
    // Started at once; everything in `services` must outlive it.
    explicit MenuBarPanelPresenter(Services services, QObject *parent = nullptr);
    ~MenuBarPanelPresenter() override;

    // The services over what a panel's context holds: the window opener, Settings and the end
    // are the shell's. Everything passed in must outlive them.
    static Services servicesOver(QuillmossModel &model, HistoryStore &history, ToolCenter &tools, Clock &clock,
                                 QueueActions &queue, AppShell &shell);

    // Starts only with every service set: a panel without its context stays empty.
    void componentComplete() override;

    QString lastCheckText() const;
    bool isChecking() const;
    bool refreshSpinning() const;
    QString headline() const;
    QString headlineText() const;
    QString sizeText() const;
    int scanDone() const;
    int scanTotal() const;
    bool hasCritical() const;
    QString criticalName() const;
    QString criticalLine() const;
    int pendingCount() const;
    // The ids of the rows shown, in order.
    QStringList rowIDs() const;
    QAbstractItemModel *rowModel() { return &m_rowList; }
    bool rowsScroll() const;
    bool showsAll() const { return m_showsAll; }
    bool showsToggle() const;
    QString toggleText() const;
    bool isBusy() const;
    QString actionRow() const;
    QString rollbackText() const;
    QString updateButtonTitle() const;
    QString toolsSummary() const;
    QString updatedTodayText() const;
    QStringList updatedTodayIcons() const;
    bool autopilotOn() const;
    QString autopilotDescription() const;
    InstallProgressPresenter *installProgress() const;
    AutopilotPausePresenter *pause() const;
    AutopilotPausePresenter &pausePresenter() const { return *m_pause; }

    // The rules, over their inputs.
    // The pending updates the panel's button can start, in order.
    static QList<AppRecord> installableUpdates(const QList<AppRecord> &pending);
    // `installable` without those an unfinished job holds.
    static QList<AppRecord> startableUpdates(const QList<AppRecord> &installable, const QList<UpdateJob> &jobs);
    // Some update is pending and every one must go through the App Store.
    static bool needsAppStore(const QList<AppRecord> &pending);
    // The offered downloads' sizes added up, in `locale`; none below one byte.
    static std::optional<QString> pendingSizeText(const QList<AppRecord> &pending, const QLocale &locale);
    // The apps updated on `now`'s day in `zone`, newest first.
    static QList<HistoryEntry> updatedToday(const QList<HistoryEntry> &entries, const QDateTime &now,
                                            const QTimeZone &zone);
    // The bundles of up to 3 of those apps, each once, skipping apps no longer listed.
    static QStringList updatedTodayIcons(const QList<HistoryEntry> &today, const QList<AppRecord> &records);
    // The critical update's first line of release notes, else that its developer marks it
    // critical.
    static QString criticalLine(const AppRecord &record, const QStringList &noteLines);
    // "Not checked yet", or the last scan's time (with month and day when not on `now`'s day).
    static QString lastCheckText(const std::optional<QDateTime> &lastScan, const QDateTime &now, const QLocale &locale,
                                 const QTimeZone &zone);

    // The row of a pending app, made on first call and kept while the app is pending; none
    // for an app that is not pending.
    PanelUpdateRowPresenter *rowFor(const QString &appId) const;
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openTools();
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void openQuillmoss();
    Q_INVOKABLE void quit();
    Q_INVOKABLE void setAutopilot(bool on);
    Q_INVOKABLE void toggleShowsAll();
    Q_INVOKABLE void installCritical();
    Q_INVOKABLE void continueInstalls();
    // The update button and "Open the App Store" alike.
    Q_INVOKABLE void updateAll();

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    void pendingChanged();
    void historyChanged();
    void watchDayTurn();
    void openPage(SheetTab page);
    QList<AppRecord> pending() const;
    QDateTime now() const;

    QuillmossModel *m_model = nullptr;
    HistoryStore *m_history = nullptr;
    ToolCenter *m_tools = nullptr;
    Clock *m_clock = nullptr;
    QueueActions *m_queue = nullptr;
    AppShell *m_shell = nullptr;
    // Set by the constructor or, from the properties, when QML completes it.
    std::optional<Services> m_services;
    InstallProgressPresenter *m_progress = nullptr;
    AutopilotPausePresenter *m_pause = nullptr;
    PanelRowListModel m_rowList;
    bool m_showsAll = false;
    TaskHandle m_dayTurn;
};

} // namespace quillmoss
