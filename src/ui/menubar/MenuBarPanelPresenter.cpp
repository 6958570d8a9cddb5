/*
 * Drives the menu bar panel. Its services come whole through one constructor or from the QML
 * properties in componentComplete(); start() then makes the two child presenters, fills the row
 * list and connects the signals. Changes in the model, history, tools and release notes all end in
 * `changed`, on which the view reads its properties again and the row ids are worked out anew. A
 * background task emits it after each local midnight as well. Clicks are passed to the model, the
 * queue or the callbacks in the services.
 */
#include "ui/menubar/MenuBarPanelPresenter.h"

#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "tools/ToolCenter.h"
#include "ui/detail/ReleaseNoteCache.h"
#include "ui/foundation/KeptByCpp.h"
#include "ui/menubar/AutopilotPausePresenter.h"
#include "ui/menubar/InstallProgressPresenter.h"
#include "ui/menubar/PanelUpdateRowPresenter.h"
#include "ui/menubar/QueueActions.h"

#include <QPointer>

#include <chrono>

namespace quillmoss {

MenuBarPanelPresenter::MenuBarPanelPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

MenuBarPanelPresenter::MenuBarPanelPresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
{
    // A virtual call inside a constructor runs this class's start(), not an override in a
    // subclass.
    start();
}

MenuBarPanelPresenter::Services MenuBarPanelPresenter::servicesOver(QuillmossModel &model, HistoryStore &history,
                                                                    ToolCenter &tools, Clock &clock,
                                                                    QueueActions &queue, AppShell &shell)
{
    // The callbacks keep a pointer to the shell, so it must live as long as they may be called.
    // The zone is not named here and takes its default, the system's time zone.
    return {.model = model,
            .history = history,
            .tools = tools,
            .clock = clock,
            .queue = queue,
            .openSheet = [shell = &shell] { shell->showMainWindow(); },
            .openSettings = [shell = &shell] { shell->openSettings(); },
            .terminate = [shell = &shell] { shell->terminate(); }};
}

void MenuBarPanelPresenter::componentComplete()
{
    // Services holds references, so each pointer is tested before it is dereferenced; with one
    // missing, nothing is started.
    if (!m_model || !m_history || !m_tools || !m_clock || !m_queue || !m_shell)
        return;
    // Filled before the base class completes, because start() reads the services.
    m_services.emplace(servicesOver(*m_model, *m_history, *m_tools, *m_clock, *m_queue, *m_shell));
    QmlPresenter::componentComplete();
}

void MenuBarPanelPresenter::start()
{
    m_progress = keptByCpp(new InstallProgressPresenter({m_services->model, m_services->queue}, this));
    m_pause = keptByCpp(
        new AutopilotPausePresenter({m_services->model, m_services->queue, m_services->clock, m_services->zone}, this));
    // The list gets its services before its first row ids are set further down.
    m_rowList.setServices({m_services->model, m_services->queue, m_services->openSheet});
    QuillmossModel &model = m_services->model;
    for (const auto input :
         {&QuillmossModel::phaseChanged, &QuillmossModel::scanProgressChanged, &QuillmossModel::lastScanChanged,
          &QuillmossModel::isBusyChanged, &QuillmossModel::jobsChanged, &QuillmossModel::rollbackJobChanged,
          &QuillmossModel::installsPausedChanged, &QuillmossModel::autonomyChanged,
          &QuillmossModel::autoPausedUntilChanged, &QuillmossModel::ignoredIDsChanged})
        connect(&model, input, this, &MenuBarPanelPresenter::changed);
    // These two go through pendingChanged() instead of straight to `changed`, because the rows
    // must take over the new records first.
    connect(&model, &QuillmossModel::recordsChanged, this, &MenuBarPanelPresenter::pendingChanged);
    connect(&model, &QuillmossModel::pendingUpdatesChanged, this, &MenuBarPanelPresenter::pendingChanged);
    connect(&m_services->history, &HistoryStore::entriesChanged, this, &MenuBarPanelPresenter::historyChanged);
    connect(&m_services->tools, &ToolCenter::pendingUpdatesChanged, this, &MenuBarPanelPresenter::changed);
    // The critical card leads with its notes once they are read off the main thread.
    connect(&ReleaseNoteCache::shared(), &ReleaseNoteCache::converted, this, &MenuBarPanelPresenter::changed);
    // Whatever changes may change which rows show.
    connect(this, &MenuBarPanelPresenter::changed, this, [this] { m_rowList.setRowIDs(rowIDs()); });
    // No signal has fired yet, so the first set of rows is filled in by hand.
    m_rowList.setRowIDs(rowIDs());
    watchDayTurn();
}

MenuBarPanelPresenter::~MenuBarPanelPresenter()
{
    // Ends the sleep to midnight, which would otherwise go on for up to a day.
    m_dayTurn.cancel();
}

QDateTime MenuBarPanelPresenter::now() const
{
    return m_services->clock.now();
}

QList<AppRecord> MenuBarPanelPresenter::pending() const
{
    return m_services->model.pendingUpdates();
}

// Rows follow their app's record while it is pending and go when it no longer is.
void MenuBarPanelPresenter::pendingChanged()
{
    // Comes before the signal, whose handlers set the row ids and let the view read the rows.
    m_rowList.followPending(pending());
    Q_EMIT changed();
}

// A failure's message is read from the history.
void MenuBarPanelPresenter::historyChanged()
{
    m_rowList.refreshRows();
    Q_EMIT changed();
}

// Sleeps to each next local midnight, so what is "today" turns with the day and not with the
// next change of the model.
void MenuBarPanelPresenter::watchDayTurn()
{
    // The task works on a guarded pointer and its own copies of the clock pointer and zone, so it
    // touches the presenter only after checking that it still exists.
    QPointer<MenuBarPanelPresenter> self(this);
    Clock *clock = &m_services->clock;
    const QTimeZone zone = m_services->zone;
    m_dayTurn = TaskHandle::start([self, clock, zone](CancelToken cancel) -> QCoro::Task<void> {
        while (!cancel.stop_requested()) {
            // The time is read again on each round, so a clock that was set or a day of 23 or 25
            // hours does not shift later wakes.
            const QDateTime local = clock->now().toTimeZone(zone);
            const QDateTime midnight(local.date().addDays(1), QTime(0, 0), zone);
            // The extra millisecond lands just inside the new day: at 22:00 the wait is 7,200,001
            // ms. The floor of one second keeps the loop from spinning; 600 ms before midnight it
            // waits 1000 ms and wakes 400 ms into the day.
            const auto wait = std::chrono::milliseconds(std::max<qint64>(1000, local.msecsTo(midnight) + 1));
            // The presenter may have been destroyed during the sleep, so the pointer is tested
            // after it and before the signal.
            if (!co_await clock->sleepFor(wait, cancel) || cancel.stop_requested() || !self)
                co_return;
            Q_EMIT self->changed();
        }
    });
}

InstallProgressPresenter *MenuBarPanelPresenter::installProgress() const
{
    return m_progress;
}

AutopilotPausePresenter *MenuBarPanelPresenter::pause() const
{
    return m_pause;
}

PanelUpdateRowPresenter *MenuBarPanelPresenter::rowFor(const QString &appId) const
{
    return m_rowList.presenterFor(appId);
}

void MenuBarPanelPresenter::refresh()
{
    // A click while the refresh sign still spins asks for no second scan.
    if (!refreshSpinning())
        m_services->model.requestFreshScan();
}

void MenuBarPanelPresenter::openSettings()
{
    // The main window is brought up before Settings. Each callback is tested because calling an
    // empty std::function throws.
    if (m_services->openSheet)
        m_services->openSheet();
    if (m_services->openSettings)
        m_services->openSettings();
}

void MenuBarPanelPresenter::openPage(SheetTab page)
{
    // The page is set before the window is opened, so it is already in the model when the window
    // shows. A page that is already pending is not set again.
    if (m_services->model.pendingPage() != page)
        m_services->model.setPendingPage(page);
    if (m_services->openSheet)
        m_services->openSheet();
}

void MenuBarPanelPresenter::openTools()
{
    openPage(SheetTab::Tools);
}

void MenuBarPanelPresenter::openHistory()
{
    openPage(SheetTab::History);
}

void MenuBarPanelPresenter::openQuillmoss()
{
    if (m_services->openSheet)
        m_services->openSheet();
}

void MenuBarPanelPresenter::quit()
{
    if (m_services->terminate)
        m_services->terminate();
}

void MenuBarPanelPresenter::setAutopilot(bool on)
{
    // Nothing is emitted here; the panel redraws when the services it listens to signal.
    m_services->queue.setAutoUpdatesEnabled(on);
}

void MenuBarPanelPresenter::toggleShowsAll()
{
    m_showsAll = !m_showsAll;
    // This state is the presenter's own, so no model signal would announce it. The same signal
    // also updates the row ids.
    Q_EMIT changed();
}

void MenuBarPanelPresenter::installCritical()
{
    // The update is looked up again at the click, so if none is left nothing is started.
    if (const std::optional<AppRecord> record = m_services->model.firstSecurityUpdate())
        m_services->queue.updateApp(*record);
}

// The hold may have ended since the button was drawn.
void MenuBarPanelPresenter::continueInstalls()
{
    if (!m_services->model.installsPaused())
        return;
    // The hold is lifted first, so startInstalls() runs with it already off.
    m_services->model.setInstallsPaused(false);
    m_services->queue.startInstalls();
}

void MenuBarPanelPresenter::updateAll()
{
    m_services->queue.updateAll();
}

} // namespace quillmoss
