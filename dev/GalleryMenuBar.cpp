/*
 * Gives every panel state a sample Mac of its own, so changing one model leaves the other panels
 * alone. For each state the constructor shapes the model, waits for release notes, and then builds
 * the queue actions and the panel over the same wiring. The panels are published under the names
 * in the table below. Later, turn() changes two of these models in place and can put them back.
 */
#include "GalleryMenuBar.h"

#include "GalleryNotes.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "queue/AutoPause.h"

using namespace quillmoss;

namespace {

// Indexed by State, so the order must match the enum; a new state needs its name at the same
// position.
const char *const names[] = {"upToDate",  "checking",     "failedChecks", "securityFix",
                             "nineShown", "runningQueue", "paused"};

// Works on its own copy of the list; the model changes only when the caller lists the result.
QList<AppRecord> withoutUpdates(QList<AppRecord> records)
{
    for (AppRecord &record : records)
        record.update.reset();
    return records;
}

// A job is tied to its app by the record's id. Byte counts stay 0 for states that show no
// download.
UpdateJob job(const AppRecord &record, LoaderCellState state, qint64 received = 0, qint64 total = 0)
{
    return {
        .id = record.id(), .appName = record.app.name, .totalBytes = total, .receivedBytes = received, .state = state};
}

} // namespace

GalleryMenuBar::GalleryMenuBar()
{
    for (int state = 0; state < stateCount; ++state) {
        ScannedSampleMac &mac = m_macs[std::size_t(state)];
        if (!mac.isReady())
            return;
        mac.wiring().model().setAutonomy(AutonomyLevel::everything);
        shape(State(state), mac);
        waitForReleaseNotes(mac.wiring().model().records());
        AppWiring &wiring = mac.wiring();
        // The reference is to the object on the heap, so it stays valid when m_queues grows on
        // later rounds.
        UpdateQueueActions &queue = *m_queues.emplace_back(std::make_unique<UpdateQueueActions>(wiring.queue()));
        // Nothing in the sheet opens a window or quits.
        MenuBarPanelPresenter *panel = m_panels
                                           .emplace_back(std::make_unique<MenuBarPanelPresenter>(
                                               MenuBarPanelPresenter::Services{.model = wiring.model(),
                                                                               .history = wiring.history(),
                                                                               .tools = wiring.tools(),
                                                                               .clock = wiring.platform().clock,
                                                                               .queue = queue,
                                                                               .openSheet = {},
                                                                               .openSettings = {},
                                                                               .terminate = {}}))
                                           .get();
        // Switches this panel from its shortened list to all updates.
        if (state == nineShown)
            panel->toggleShowsAll();
        m_initial.insert(QString::fromLatin1(names[state]), QVariant::fromValue<QObject *>(panel));
    }
}

// The panels go before the queue actions they ask.
GalleryMenuBar::~GalleryMenuBar()
{
    m_panels.clear();
}

// Turning on saves the phase that turning off restores, so the two calls must alternate: a second
// `on` in a row would save the scanning phase itself.
void GalleryMenuBar::turn(bool on)
{
    QuillmossModel &checked = m_macs[upToDate].wiring().model();
    if (on)
        m_phaseBefore = checked.phase();
    // As a scan starts: the last scan's share is let go before the first of the new one.
    checked.setPhase(on ? QuillmossModel::Phase::scanning : m_phaseBefore);
    // Runs in both directions: it clears the old share before 3 of 28 is set, and leaves none
    // behind when turned off.
    checked.setScanProgress({});
    if (on)
        checked.setScanProgress({.done = 3, .total = 28});
    QuillmossModel &fixed = m_macs[securityFix].wiring().model();
    const QList<AppRecord> pending = fixed.pendingUpdates();
    // An empty job list takes the queued job away again; it is also used when no update is
    // pending.
    fixed.setJobs(on && !pending.isEmpty() ? QList<UpdateJob>{job(pending[0], LoaderCellState::queued)}
                                           : QList<UpdateJob>{});
}

void GalleryMenuBar::shape(State state, ScannedSampleMac &mac)
{
    QuillmossModel &model = mac.wiring().model();
    QList<AppRecord> records = model.records();
    const QDateTime now = mac.wiring().platform().clock.now();
    switch (state) {
    case upToDate:
        mac.listRecords(withoutUpdates(records));
        break;
    case checking:
        mac.listRecords(withoutUpdates(records));
        model.setPhase(QuillmossModel::Phase::scanning);
        model.setScanProgress({.done = 11, .total = 28});
        break;
    case failedChecks: {
        records = withoutUpdates(records);
        // The second bound keeps a list with fewer than two records within range.
        for (int i = 0; i < 2 && i < records.size(); ++i)
            records[i].checkFailed = true;
        mac.listRecords(records);
        break;
    }
    case securityFix:
        mac.markSecurityFix();
        break;
    case nineShown: {
        // As many updates as it takes: the apps without one are offered one too.
        int offered = int(model.pendingUpdates().size());
        // Tops the list up to nine. With 6 updates already pending, the first 3 suitable apps get
        // one; with 9 or more the loop stops at once. If the apps run out first, fewer are shown.
        for (AppRecord &record : records) {
            if (offered >= 9)
                break;
            // Apps that already have an update are part of the starting count, and apps managed by
            // Setapp are left without an invented one.
            if (record.update || record.app.isSetappManaged())
                continue;
            AvailableUpdate update;
            // Appends a component, so 2.4 is offered 2.4.1.
            update.shortVersion = record.app.shortVersion + QStringLiteral(".1");
            update.via = UpdateSource::sparkle;
            update.downloadURL = QUrl(QStringLiteral("https://example.com/update.zip"));
            update.downloadSize = 24'000'000;
            record.update = update;
            ++offered;
        }
        mac.listRecords(records);
        break;
    }
    case runningQueue: {
        // Up to three jobs, one for each stage: installing, downloading with 18 of 42 million
        // bytes received (about 43 percent), and queued. Each size check lets a shorter pending
        // list give fewer jobs.
        const QList<AppRecord> pending = model.pendingUpdates();
        QList<UpdateJob> jobs;
        if (pending.size() > 0)
            jobs.append(job(pending[0], LoaderCellState::installing));
        if (pending.size() > 1)
            jobs.append(job(pending[1], LoaderCellState::downloading, 18'000'000, 42'000'000));
        if (pending.size() > 2)
            jobs.append(job(pending[2], LoaderCellState::queued));
        model.setJobs(jobs);
        break;
    }
    case paused: {
        const QList<AppRecord> pending = model.pendingUpdates();
        if (!pending.isEmpty())
            model.setJobs({job(pending[0], LoaderCellState::queued)});
        model.setInstallsPaused(true);
        // One hour from the platform clock's present time, the same clock the panel is given.
        model.setAutoPausedUntil(now.addSecs(3600));
        break;
    }
    // Only the number of states, listed so that the switch covers the whole enum.
    case stateCount:
        break;
    }
}
