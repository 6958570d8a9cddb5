/*
 * Holds the main window's view state and keeps it in step with the model, the stores and the Dock
 * tile. start reads the saved settings, makes the helper objects and connects the signals; from
 * then on model and store changes arrive as refreshes, while views write through setters that drop
 * values equal to the current one. Coming on screen runs the work that waits for a window: picking
 * the updates, checking the tools, performing a pending request and opening the what's-new sheet.
 * Leaving the screen cancels the two tasks this started.
 */
#include "ui/window/SheetViewPresenter.h"

#include "core/Clock.h"
#include "core/NotificationHub.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/UserDefaults.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/Motion.h"
#include "ui/foundation/RowListModel.h"
#include "ui/window/HighlightSequencer.h"
#include "ui/window/QuestionPresenter.h"
#include "ui/window/ShortcutCenter.h"
#include "ui/window/UpdateEligibility.h"
#include "ui/window/WindowPages.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quillmoss {

namespace {

const QString sidebarCollapsedKey = QStringLiteral("sidebarCollapsed");
const QString backupsPageSeenKey = QStringLiteral("backupsPageSeen");
// Lets the window settle on screen before a sheet slides over it.
constexpr std::chrono::milliseconds whatsNewDelay{600};
// Tools checked within the last half hour are not checked again when the window appears.
constexpr std::chrono::seconds toolsMaxAge{1800};

QStringList sortedList(const IdSet &ids)
{
    // Sorted so that equal sets give equal lists, whatever order the set iterates in.
    QStringList list(ids.cbegin(), ids.cend());
    list.sort();
    return list;
}

} // namespace

// The ports write through the setters rather than the members, so a change made through them is
// compared and signalled like any other. The collaborators are not set here and must be in place
// before start runs.
SheetViewPresenter::SheetViewPresenter(QObject *parent)
    : PageNavigator(parent)
    , m_updatePort([this] { return m_selection; }, [this](const IdSet &ids) { setSelection(ids); })
    , m_ignorePort([this] { return m_ignoreSelection; }, [this](const IdSet &ids) { setIgnoreSelection(ids); })
{}

SheetViewPresenter::SheetViewPresenter(Collaborators collaborators, QObject *parent)
    : SheetViewPresenter(parent)
{
    m_model = &collaborators.model;
    m_queue = &collaborators.queue;
    m_shortcuts = &collaborators.shortcuts;
    m_tools = &collaborators.tools;
    m_move = &collaborators.move;
    m_history = &collaborators.history;
    m_dockTile = &collaborators.dockTile;
    m_defaults = &collaborators.defaults;
    m_clock = &collaborators.clock;
    m_shell = std::move(collaborators.shell);
    // Last, because start dereferences the pointers assigned above without checking them.
    startNow();
}

SheetViewPresenter::Shell SheetViewPresenter::shellOf(AppShell *shell, NotificationHub *notices, Foundation *foundation)
{
    // The hooks hold the shell and the notification hub as plain pointers, so both must live as
    // long as the hooks can be called.
    return {
        .whatsNewDue = [shell] { return shell->whatsNewDue(); },
        .markWhatsNewSeen = [shell] { shell->markWhatsNewSeen(); },
        .handOverOpenSettings = [shell] { shell->handOverOpenSettings(); },
        .openSettings = [shell] { shell->openSettings(); },
        .post = [notices](const QString &name) { notices->post(name); },
        .observe = [notices](const QString &name, QObject *context,
                             std::function<void()> observer) { notices->observe(name, context, std::move(observer)); },
        .reduceMotion = Foundation::reduceMotionOf(foundation),
        .screenHeight = [shell] { return shell->screenHeight(); },
    };
}

void SheetViewPresenter::start()
{
    // Declared in QML, the presenter is given the app's shell rather than its hooks.
    if (m_appShell)
        m_shell = shellOf(m_appShell, m_notices, m_foundation);
    // Connected before preselectUpdates at the end of start, so that the ports hear of the first
    // pick.
    connect(this, &SheetViewPresenter::selectionChanged, &m_updatePort, &SelectionPort::changed);
    connect(this, &SheetViewPresenter::ignoreSelectionChanged, &m_ignorePort, &SelectionPort::changed);
    // A setting that was never stored reads as false.
    m_sidebarCollapsed = m_defaults->boolValue(sidebarCollapsedKey).value_or(false);
    m_backupsPageSeen = m_defaults->boolValue(backupsPageSeenKey).value_or(false);
    // The hook is copied and may be empty, in which case motion stays on.
    m_highlights = new HighlightSequencer(
        *m_model, *m_clock, [reduce = m_shell.reduceMotion] { return reduce && reduce(); }, this);
    connect(m_highlights, &HighlightSequencer::scrollRequested, this, &SheetViewPresenter::scrollRequested);
    m_questions = new QuestionPresenter(*m_model, *m_queue, this);
    connectModel();
    connectStores();
    if (m_shell.observe)
        m_shell.observe(QStringLiteral("showWhatsNew"), this, [this] { showWhatsNew(); });
    m_pageAreaFace = pageAreaFace();
    m_contentLayout = contentLayout();
    m_pillLayout = pillLayout();
    auto *pages = new RowListModel<WindowPage>(this);
    pages->setRows(WindowPages::all());
    m_pages = pages;
    refreshDock();
    // The window is made to be shown: its first picture has the updates picked already, rather
    // than picking them as it comes on screen and turning the header's count before the eyes.
    preselectUpdates();
}

SheetViewPresenter::~SheetViewPresenter() = default;

int SheetViewPresenter::minimumHeightFor(std::optional<int> visibleHeight)
{
    // A visible height of 1000 leaves 1000 - 156 = 844. A height of 780 leaves 624, which is
    // raised to 640, and 1100 leaves 944, which is cut to 860.
    constexpr int reserved = 32 + 100 + 24;
    if (!visibleHeight)
        return 704;
    return std::clamp(*visibleHeight - reserved, 640, 860);
}

double SheetViewPresenter::quantizedProgress(double progress)
{
    // std::round takes halves away from zero.
    return std::round(progress * 50) / 50;
}

void SheetViewPresenter::connectModel()
{
    QuillmossModel *model = m_model;
    connect(model, &QuillmossModel::pendingUpdatesChanged, this, &SheetViewPresenter::pendingUpdatesChanged);
    connect(model, &QuillmossModel::jobsChanged, this, &SheetViewPresenter::refreshDock);
    connect(model, &QuillmossModel::pendingPageChanged, this, &SheetViewPresenter::showRequestedPage);
    // Everything the page area reads, the answers the model does not signal included: whether
    // to ask about sharing follows the settings, the jobs and the history; the first security
    // fix follows the pending list.
    for (const auto input :
         {&QuillmossModel::phaseChanged, &QuillmossModel::recordsChanged, &QuillmossModel::pendingUpdatesChanged,
          &QuillmossModel::permissionRecoveryRequestedChanged, &QuillmossModel::rollbackJobChanged,
          &QuillmossModel::lastErrorChanged, &QuillmossModel::macUpdaterOfferChanged,
          &QuillmossModel::completionNoticeChanged, &QuillmossModel::completionUndoChanged,
          &QuillmossModel::resultSharingAskedChanged, &QuillmossModel::shareUpdateResultsChanged,
          &QuillmossModel::jobsChanged, &QuillmossModel::ignoredIDsChanged, &QuillmossModel::reportingRecordChanged})
        connect(model, input, this, &SheetViewPresenter::refreshPageArea);
    connect(m_history, &HistoryStore::entriesChanged, this, &SheetViewPresenter::refreshPageArea);
}

void SheetViewPresenter::connectStores()
{
    connect(m_shortcuts, &ShortcutCenter::actionIDChanged, this, &SheetViewPresenter::actionAnnounced);
    // These two feed the Dock's progress as well as the page area; the move signals further down
    // concern the page area alone.
    for (const auto input : {&MoveCenter::isRunningChanged, &MoveCenter::statesChanged}) {
        connect(m_move, input, this, &SheetViewPresenter::refreshDock);
        connect(m_move, input, this, &SheetViewPresenter::refreshPageArea);
    }
    for (const auto input :
         {&MoveCenter::pendingChanged, &MoveCenter::isPresentedChanged, &MoveCenter::isFinishedChanged})
        connect(m_move, input, this, &SheetViewPresenter::refreshPageArea);
}

void SheetViewPresenter::setTab(SheetTab tab)
{
    if (tab == m_tab)
        return;
    // Stored before tabSwitched and the signal, so that whatever they run already sees the new
    // page.
    m_tab = tab;
    tabSwitched();
    Q_EMIT tabChanged();
    refreshPageArea();
}

WindowPage SheetViewPresenter::page() const
{
    return WindowPages::of(m_tab);
}

QAbstractItemModel *SheetViewPresenter::pages() const
{
    return m_pages;
}

void SheetViewPresenter::setSelection(const IdSet &ids)
{
    // Stops a view that writes back the set it has just been given from starting another round of
    // signals.
    if (ids == m_selection)
        return;
    m_selection = ids;
    Q_EMIT selectionChanged();
}

void SheetViewPresenter::setIgnoreSelection(const IdSet &ids)
{
    if (ids == m_ignoreSelection)
        return;
    m_ignoreSelection = ids;
    Q_EMIT ignoreSelectionChanged();
    refreshPageArea();
}

void SheetViewPresenter::setDetail(const std::optional<AppRecord> &record)
{
    // Only clearing an empty detail is dropped. Two records are not compared, so setting the same
    // app again still signals and can bring in a newer record of it.
    if (!record && !m_detail)
        return;
    m_detail = record;
    Q_EMIT detailChanged();
    refreshSheet();
}

void SheetViewPresenter::showDetailOfId(const QString &appId)
{
    // An id that matches no record leaves the present detail as it was.
    for (const AppRecord &record : m_model->records()) {
        if (record.id() == appId) {
            setDetail(record);
            return;
        }
    }
}

QStringList SheetViewPresenter::selectionList() const
{
    return sortedList(m_selection);
}

QStringList SheetViewPresenter::ignoreSelectionList() const
{
    return sortedList(m_ignoreSelection);
}

QString SheetViewPresenter::detailName() const
{
    return m_detail ? m_model->displayName(m_detail->app) : QString();
}

void SheetViewPresenter::setShowsWhatsNew(bool shows)
{
    if (shows == m_showsWhatsNew)
        return;
    m_showsWhatsNew = shows;
    // Closing the sheet is what marks it as seen; opening it does not, so a sheet that was never
    // closed is not recorded here.
    if (!shows && m_shell.markWhatsNewSeen)
        m_shell.markWhatsNewSeen();
    Q_EMIT showsWhatsNewChanged();
    refreshSheet();
}

void SheetViewPresenter::setSidebarCollapsed(bool collapsed)
{
    if (collapsed == m_sidebarCollapsed)
        return;
    m_sidebarCollapsed = collapsed;
    m_defaults->setBool(sidebarCollapsedKey, collapsed);
    Q_EMIT sidebarCollapsedChanged();
}

int SheetViewPresenter::minimumHeight() const
{
    // Without a hook the screen height counts as unknown, which gives 704.
    return minimumHeightFor(m_shell.screenHeight ? m_shell.screenHeight() : std::nullopt);
}

void SheetViewPresenter::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    if (onScreen) {
        appeared();
        return;
    }
    // Both tasks belong to one appearance. Cancelling does nothing when they have already ended,
    // and the selection stays as it is.
    m_whatsNewWait.cancel();
    m_toolCheck.cancel();
}

void SheetViewPresenter::appeared()
{
    // The minimum height depends on the screen, which is asked only when the property is read, so
    // views are told to read it again at each appearance.
    Q_EMIT minimumHeightChanged();
    // Changes to the pending list made off screen did not touch the selection, so it is brought up
    // to date here. This replaces a manual pick from the previous appearance.
    preselectUpdates();
    if (m_shell.handOverOpenSettings)
        m_shell.handOverOpenSettings();
    // Only the tool centre is captured, so the running check never reaches back into the
    // presenter.
    ToolCenter *tools = m_tools;
    m_toolCheck =
        TaskHandle::start([tools](CancelToken) -> QCoro::Task<void> { co_await tools->checkIfStale(toolsMaxAge); });
    performPendingShowUpdates();
    presentWhatsNewIfDue();
}

// Keyed by the pending ids in their order, so a scan that changes nothing pending, or a job
// that starts, leaves a manual pick alone, while an update that ends or arrives replaces it.
void SheetViewPresenter::preselectUpdates()
{
    QString key;
    for (const AppRecord &record : m_model->pendingUpdates())
        key += record.id();
    // The key covers every pending update, while the picks below are only those installableUpdates
    // lets through given the jobs. With a and b pending and only a let through, the key holds both
    // ids and the selection is a alone.
    m_preselectKey = key;
    IdSet ids;
    for (const AppRecord &record : UpdateEligibility::installableUpdates(m_model->pendingUpdates(), m_model->jobs()))
        ids.insert(record.id());
    setSelection(ids);
}

void SheetViewPresenter::pendingUpdatesChanged()
{
    // Comes before the check for the screen, because the Dock shows the number waiting even while
    // the window is off screen.
    refreshDock();
    // appeared picks afresh, so nothing is lost by leaving the selection alone until then.
    if (!m_onScreen)
        return;
    QString key;
    for (const AppRecord &record : m_model->pendingUpdates())
        key += record.id();
    if (key != m_preselectKey)
        preselectUpdates();
}

void SheetViewPresenter::presentWhatsNewIfDue()
{
    // A missing hook means that nothing is due.
    if (!m_shell.whatsNewDue || !m_shell.whatsNewDue())
        return;
    m_whatsNewWait.cancel();
    // The wait can outlast the presenter, so it is held weakly and checked after the sleep. The
    // clock is captured separately because the sleep must not go through the presenter.
    QPointer<SheetViewPresenter> self(this);
    Clock *clock = m_clock;
    m_whatsNewWait = TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<void> {
        // A wait cut short, by the window leaving the screen, still opens the sheet.
        co_await clock->sleepFor(whatsNewDelay, cancel);
        if (self)
            self->setShowsWhatsNew(true);
    });
}

// A request to show the updates made while no window existed waits for this appearance; one
// performed through the counter already stays pending and is performed once more here.
void SheetViewPresenter::performPendingShowUpdates()
{
    // No pending action compares unequal as well, so both that and any other action end here.
    if (m_shortcuts->pendingAction() != ShortcutAction::showUpdates)
        return;
    perform(ShortcutAction::showUpdates);
    // Cleared once performed, or the next appearance would show the updates again.
    m_shortcuts->setPendingAction(std::nullopt);
}

void SheetViewPresenter::actionAnnounced()
{
    perform(m_shortcuts->pendingAction());
}

std::optional<double> SheetViewPresenter::dockProgress() const
{
    // Updates take precedence over a move when both are running, and no value at all means no
    // progress to show.
    if (m_model->isBusy())
        return quantizedProgress(m_model->queueProgress());
    if (m_move->isRunning()) {
        const MoveCenter::Progress progress = m_move->progress();
        // A move with no items yet gives 0 instead of dividing by zero. With 3 of 7 finished,
        // 0.4286 is stepped to 0.42.
        return quantizedProgress(progress.total < 1 ? 0.0 : double(progress.finished) / progress.total);
    }
    return std::nullopt;
}

DockTile::State SheetViewPresenter::dockState() const
{
    // Counts every pending update, including those that preselectUpdates leaves unpicked.
    return {static_cast<int>(m_model->pendingUpdates().size()), dockProgress()};
}

void SheetViewPresenter::refreshDock()
{
    const DockTile::State state = dockState();
    // Many signals lead here, often with nothing new to show. Progress of 0.421 and then 0.428
    // both step to 0.42, so the second call ends at this check if the count is the same.
    if (m_dockShown == state)
        return;
    // Remembered before the tile is updated and the signal sent, so a refresh set off by either
    // compares against the new state.
    m_dockShown = state;
    m_dockTile->update(state.waiting, state.progress);
    Q_EMIT dockStateChanged();
}

} // namespace quillmoss
