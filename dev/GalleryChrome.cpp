/*
 * Stages the main window's chrome twice, over two separate sample Macs, and publishes the
 * resulting presenters by name in m_parts. Mac bundles a scanned sample with the window context
 * over it, and its window method makes a sheet presenter with sidebar, header and status line on a
 * given tab. showIdle works with ignoring, picking and selecting, and also looks for an update of
 * the program itself; showBusy writes a running scan and a short queue straight into the model.
 * Two Macs are needed because all windows of one Mac share its model, so a scan set for one would
 * show in the others. The map holds plain pointers, which stay valid only as long as the
 * GalleryChrome that made them.
 */
#include "GalleryChrome.h"

#include "GalleryClock.h"
#include "ScannedSampleMac.h"

#include "app/AppUpdater.h"
#include "app/AppcastUpdateFramework.h"
#include "app/OwnBundle.h"
#include "core/NetworkHttpClient.h"
#include "core/NotificationHub.h"
#include "feeds/FeedSession.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "platform/SystemFacts.h"
#include "queue/UpdateQueue.h"
#include "records/StoreTool.h"
#include "support/LoopbackHttpsServer.h"
#include "support/SampleAppcastUpdate.h"
#include "ui/window/HeaderPresenter.h"
#include "ui/window/SheetViewPresenter.h"
#include "ui/window/ShortcutCenter.h"
#include "ui/window/SidebarPresenter.h"
#include "ui/window/StatusLinePresenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <vector>

using namespace quillmoss;

// One sample Mac after one scan, with the main window's context over it and the presenters of
// the windows made over that, without motion.
class GalleryChrome::Mac
{
public:
    // Leaves m_context null when the sample is not ready, which is what ready() reports. The
    // shortcut center has to exist first, because the context is made over it.
    Mac()
    {
        if (!m_mac.isReady())
            return;
        m_shortcuts =
            std::make_unique<ShortcutCenter>(*m_mac.wiring().platform().defaults, m_mac.wiring().platform().clock);
        m_context = m_mac.makeWindowContext(*m_shortcuts, m_hub);
    }

    bool ready() const { return m_context != nullptr; }

    // The program's own updater after a silent check of the sample's feed, which offers a newer
    // Quillmoss; none when the offer could not be published or was not found in time.
    QObject *ownUpdater()
    {
        // Needs a ready Mac and runs in three steps: publish the offer for the feed's address,
        // serve its files, then check. A null result means that the first or the last step failed.
        const auto published = test::sampleQuillmossUpdate(m_mac.sample(), m_mac.feeds().origin());
        if (!published)
            return nullptr;
        // Served before the check starts, since the check fetches them from this feed.
        for (const test::SampleDownload &download : *published)
            m_mac.feeds().serve(download.path, download.body);
        // Looked up inside the sample's system root, so the updater stands for the sample's copy
        // of the program and not for the one that is running.
        const OwnBundle own =
            OwnBundle::find(m_mac.sample().systemRoot + QStringLiteral("/Applications/Quillmoss.app/Contents/MacOS"));
        m_updater = std::make_unique<AppUpdater>(
            std::make_unique<AppcastUpdateFramework>(
                AppcastUpdateFramework::Services{
                    m_session, m_facts, *m_mac.wiring().platform().defaults, GalleryClock::shared(), {}, {}, {}},
                own),
            own.info, GalleryClock::shared());
        m_updater->controller().checkForUpdateInformation();
        // The answer arrives through the event loop, so events are handled in passes of at most 20
        // ms until a version is known or ten seconds are over.
        const QDeadlineTimer deadline(10'000);
        while (!m_updater->availableVersion() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Mac keeps the updater in either case; the caller gets a pointer it must not delete.
        return m_updater->availableVersion() ? m_updater.get() : nullptr;
    }
    QuillmossModel &model() { return m_mac.wiring().model(); }

    // The presenters of a window of their own, on `tab`.
    struct Window {
        // None of these pointers owns anything: the four objects are children of one QObject in
        // m_views and live until the Mac is destroyed.
        SheetViewPresenter *presenter;
        QObject *sidebar;
        QObject *header;
        QObject *statusLine;
    };
    // Call only when ready() is true, as the context is used without a check. Each call adds a new
    // set of presenters, so two windows can differ in tab, selection and sidebar while they share
    // the model and the queue.
    Window window(SheetTab tab)
    {
        MainWindowContext &context = *m_context;
        // Serves only as the parent that deletes the presenters. Holding it by unique_ptr keeps
        // its address the same when the vector grows.
        m_views.push_back(std::make_unique<QObject>());
        QObject *view = m_views.back().get();
        SheetViewPresenter::Shell shell = SheetViewPresenter::shellOf(context.shell(), context.notices(), nullptr);
        // Replaces the shell's own answer, so a sheet is drawn in its final state and not in the
        // middle of an animation.
        shell.reduceMotion = [] { return true; };
        auto *presenter = new SheetViewPresenter({.model = *context.model(),
                                                  .queue = *context.queue(),
                                                  .shortcuts = *context.shortcuts(),
                                                  .tools = *context.tools(),
                                                  .move = *context.move(),
                                                  .history = *context.history(),
                                                  .dockTile = *context.dockTile(),
                                                  .defaults = *context.defaults(),
                                                  .clock = *context.clock(),
                                                  .shell = std::move(shell)},
                                                 view);
        // Set before the sidebar, header and status line are made, so they start out on the right
        // tab.
        presenter->setTab(tab);
        // Taken as a pointer of its own because the header's handler below captures it by value;
        // capturing the local context reference would tie the handler to this call.
        UpdateQueue *queue = context.queue();
        return {presenter,
                new SidebarPresenter({.window = *presenter,
                                      .model = *context.model(),
                                      .tools = *context.tools(),
                                      .defaults = *context.defaults(),
                                      .isDark = [] { return false; },
                                      .reduceMotion = [] { return true; }},
                                     view),
                new HeaderPresenter(
                    {.window = *presenter,
                     .model = *context.model(),
                     .updateSelected = [queue](const QList<AppRecord> &records) { queue->updateSelected(records); },
                     .storeTool = hasStoreTool()},
                    view),
                new StatusLinePresenter(*presenter, *context.model(), *context.defaults(), {}, view)};
    }

private:
    // First, and so destroyed last: the context, the shortcuts and the updater all reach into its
    // wiring.
    ScannedSampleMac m_mac;
    // Given the loopback server's authority, so that it accepts the HTTPS certificate of the local
    // sample feed.
    NetworkHttpClient m_http{{test::LoopbackHttpsServer::authority()}};
    SystemFacts m_facts;
    // Holds on to the client and the facts above, so it has to stay below them.
    FeedSession m_session{m_http, m_facts};
    std::unique_ptr<ShortcutCenter> m_shortcuts;
    NotificationHub m_hub;
    std::unique_ptr<MainWindowContext> m_context;
    // Below the context, so the presenters are deleted while the model and the queue they use
    // still exist.
    std::vector<std::unique_ptr<QObject>> m_views;
    // Over the wiring's defaults, so it goes first.
    std::unique_ptr<AppUpdater> m_updater;
};

// Both samples must be ready. If either is not, neither is staged and the map stays empty, so a
// caller never gets half a sheet.
GalleryChrome::GalleryChrome()
    : m_idle(std::make_unique<Mac>())
    , m_busy(std::make_unique<Mac>())
{
    if (!m_idle->ready() || !m_busy->ready())
        return;
    showIdle(*m_idle);
    showBusy(*m_busy);
}

// Defined here because deleting a Mac needs its full definition, which the header only declares.
GalleryChrome::~GalleryChrome() = default;

// One app ignored and a pick of it and another: the pill offers both batch actions.
void GalleryChrome::showIdle(Mac &mac)
{
    QuillmossModel &model = mac.model();
    // Copied once, before anything is ignored, so last() names the same app when it is ignored and
    // when it is picked. With fewer than two records both steps are skipped.
    const QList<AppRecord> records = model.records();
    if (records.size() >= 2)
        model.ignoreApps({records.last().id()});
    const Mac::Window expanded = mac.window(SheetTab::Apps);
    const Mac::Window collapsed = mac.window(SheetTab::Updates);
    collapsed.presenter->setSidebarCollapsed(true);
    if (records.size() >= 2)
        expanded.presenter->setIgnoreSelection({records.first().id(), records.last().id()});
    const Mac::Window updates = mac.window(SheetTab::Updates);
    // The header itself is asked what can be installed, so the selection holds exactly the updates
    // its button can act on. The cast succeeds because window() always makes a HeaderPresenter.
    IdSet installable;
    for (const AppRecord &record : qobject_cast<HeaderPresenter *>(updates.header)->installableUpdates())
        installable.insert(record.id());
    updates.presenter->setSelection(installable);
    // The key is left out when no offer was found, so whoever lays out the sheet has to allow for
    // its absence.
    if (QObject *updater = mac.ownUpdater())
        m_parts.insert(QStringLiteral("updater"), QVariant::fromValue(updater));
    // Stored as plain QObject pointers. The names used here and in showBusy differ, so neither
    // method overwrites the other's entries.
    m_parts.insert({{QStringLiteral("expanded"), QVariant::fromValue<QObject *>(expanded.presenter)},
                    {QStringLiteral("expandedSidebar"), QVariant::fromValue(expanded.sidebar)},
                    {QStringLiteral("collapsed"), QVariant::fromValue<QObject *>(collapsed.presenter)},
                    {QStringLiteral("collapsedSidebar"), QVariant::fromValue(collapsed.sidebar)},
                    {QStringLiteral("idleHeader"), QVariant::fromValue(updates.header)},
                    {QStringLiteral("selectingPill"), QVariant::fromValue(expanded.statusLine)}});
}

// A scan 40 % through while three updates wait in the queue, the first one downloading. The
// App Store's updates are ignored: the button would otherwise stand for them beside the queue.
void GalleryChrome::showBusy(Mac &mac)
{
    QuillmossModel &model = mac.model();
    // Takes just the App Store updates that the program cannot install itself; one that the store
    // tool can handle stays pending.
    IdSet storeOnly;
    for (const AppRecord &record : model.pendingUpdates())
        if (record.update->via == UpdateSource::macAppStore && !record.canUpdateInApp(hasStoreTool()))
            storeOnly.insert(record.id());
    model.ignoreApps(storeOnly);
    model.setPhase(QuillmossModel::Phase::scanning);
    // 8 of 20 gives the 40 %.
    model.setScanProgress({8, 20});
    const Mac::Window apps = mac.window(SheetTab::Apps);
    const Mac::Window updates = mac.window(SheetTab::Updates);
    // The queue takes what the program installs itself first, as the update button hands it.
    QList<AppRecord> queued = qobject_cast<HeaderPresenter *>(updates.header)->installableUpdates();
    // The pending list names the installable updates again. With A installable and A, B and C
    // pending, the list reads A, A, B, C, and the set below drops the second A.
    queued += model.pendingUpdates();
    QuillmossModel::Jobs jobs;
    IdSet taken;
    for (const AppRecord &record : std::as_const(queued)) {
        // Three at most; with fewer distinct updates the queue is simply shorter.
        if (jobs.size() == 3)
            break;
        if (taken.contains(record.id()))
            continue;
        taken.insert(record.id());
        // The list is still empty while the first job is put together, so that job alone is
        // downloading, with 14 of 40 million bytes or 35 %. Later ones wait at zero.
        jobs.append({.id = record.id(),
                     .appName = model.displayName(record.app),
                     .totalBytes = 40'000'000,
                     .receivedBytes = jobs.isEmpty() ? 14'000'000 : 0,
                     .state = jobs.isEmpty() ? LoaderCellState::downloading : LoaderCellState::queued});
    }
    model.setJobs(jobs);
    m_parts.insert({{QStringLiteral("scanningHeader"), QVariant::fromValue(apps.header)},
                    {QStringLiteral("updatingHeader"), QVariant::fromValue(updates.header)},
                    {QStringLiteral("workingPill"), QVariant::fromValue(apps.statusLine)}});
}
