#pragma once

#include "core/TaskHandle.h"
#include "history/HistoryEntry.h"
#include "model/SheetTab.h"
#include "records/AppRecord.h"
#include "records/QueueRows.h"

#include <QDateTime>
#include <QHash>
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
class Clock;
class HistoryStore;
class InstallProgressPresenter;
class PanelUpdateRowPresenter;
class QuillmossModel;
class QueueActions;
class ToolCenter;

// The menu bar panel: whether the apps are up to date, what is pending and what runs, the
// critical-update card, the links to Tools and History, the Autopilot switch, and the few
// actions that make sense from the menu bar. Everything shown is worked out from the model,
// the history and the tool centre when they signal, and once release notes are read; the one
// state of its own is whether the pending list shows every row. "Updated today" and the last
// check's time also follow the turn of the local day.
class MenuBarPanelPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app shell for its tray panel")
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
    // The ids of the rows shown, in order.
    Q_PROPERTY(QStringList rowIDs READ rowIDs NOTIFY changed)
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
    Q_PROPERTY(QObject *installProgress READ installProgress CONSTANT)
    Q_PROPERTY(QObject *pause READ pause CONSTANT)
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

    // Everything in `services` must outlive it.
    explicit MenuBarPanelPresenter(Services services, QObject *parent = nullptr);
    ~MenuBarPanelPresenter() override;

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
    QStringList rowIDs() const;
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
    QObject *installProgress() const;
    QObject *pause() const;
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
    Q_INVOKABLE QObject *rowFor(const QString &appId);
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

private:
    void pendingChanged();
    void historyChanged();
    void watchDayTurn();
    void openPage(SheetTab page);
    QList<AppRecord> pending() const;
    QDateTime now() const;

    Services m_services;
    InstallProgressPresenter *m_progress;
    AutopilotPausePresenter *m_pause;
    QHash<QString, PanelUpdateRowPresenter *> m_rows;
    bool m_showsAll = false;
    TaskHandle m_dayTurn;
};

} // namespace quillmoss
