/*
 * Drives the page of pending updates: its headline, which of five contents it shows, the texts and
 * button of the empty states, the featured poster and the recent updates. start() reads the
 * history, refreshes, then subscribes to the model and the history, and builds the table last if
 * its collaborators are there. Changes of the scan, the records and the pending updates run
 * through refresh(), which first moves the two memory flags, then rebuilds the headline, then
 * signals. Most getters read the model at the time of the call, and the table is fed again on each
 * contentChanged.
 */
#include "ui/pages/UpdatesPagePresenter.h"

#include "backups/DataProgress.h"
#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "history/HistoryStore.h"
#include "model/FirstScan.h"
#include "model/QuillmossModel.h"
#include "queue/UpdateQueue.h"
#include "records/AppLanguage.h"

#include <QMetaEnum>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>

namespace quillmoss {

namespace {

// A part's place in this list is the index activateHeroPart() receives, so the order must stay
// that of the headline's parts.
QVariantList linkParts(const QStringList &texts)
{
    QVariantList parts;
    for (const QString &text : texts)
        parts.append(QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("isLink"), true}});
    return parts;
}

} // namespace

// Only the hero exists after this constructor. The model, the history and the clock have to be set
// before start() runs, which dereferences them.
UpdatesPagePresenter::UpdatesPagePresenter(QObject *parent)
    : QmlPresenter(parent)
    , m_hero(new HeroPresenter(this))
{}

// The collaborators are kept by address and must outlive the page. This constructor sets no
// navigator, foundation, defaults or data progress, the four that start() needs for a table.
UpdatesPagePresenter::UpdatesPagePresenter(Collaborators collaborators, QObject *parent)
    : QmlPresenter(parent)
    , m_model(&collaborators.model)
    , m_queue(&collaborators.queue)
    , m_history(&collaborators.history)
    , m_clock(&collaborators.clock)
    , m_reduceMotion(std::move(collaborators.reduceMotion))
    , m_hero(new HeroPresenter(this))
{
    startNow();
}

void UpdatesPagePresenter::start()
{
    // A foundation's setting replaces a reduceMotion handed to the constructor.
    if (m_foundation)
        m_reduceMotion = Foundation::reduceMotionOf(m_foundation);
    // Read before refresh(), whose contentChanged makes listeners ask content(), and that depends
    // on whether there are recent entries.
    readRecentEntries();
    refresh();
    watchModel();
    // The recent entries decide between the finish and the week's list.
    connect(m_history, &HistoryStore::entriesChanged, this, [this] {
        // The entries must be renewed before contentChanged goes out, or content() would still
        // judge by the old list.
        readRecentEntries();
        refreshLines();
        Q_EMIT contentChanged();
    });
    refreshLines();
    // Without any one of the four the page runs on with no table.
    if (m_navigator && m_foundation && m_defaults && m_progress)
        makeTable();
}

void UpdatesPagePresenter::makeTable()
{
    m_table = new RuledTablePresenter({.model = *m_model,
                                       .queue = *m_queue,
                                       .selection = m_navigator->updateSelectionPort(),
                                       .defaults = *m_defaults,
                                       .labelWidths = m_foundation->labelWidths(),
                                       .translator = m_foundation->translator(),
                                       .data = *m_progress},
                                      this);
    // Hands the table its records, its store note and its entrance together, so the three come
    // from the same state of the page.
    const auto follow = [this] {
        m_table->setRecords(tableRecords());
        m_table->setStoreNote(storeNote());
        m_table->setStaggerIn(tableStaggersIn());
    };
    // The table is made after start() has already sent its first contentChanged, so it is filled
    // once by hand before it follows the signal.
    follow();
    connect(this, &UpdatesPagePresenter::contentChanged, m_table, follow);
    // The navigator is the context of these connections and the lambdas hold only its pointer, so
    // they end with the navigator and do not reach back into the page.
    connect(m_table, &RuledTablePresenter::detailRequested, m_navigator,
            [navigator = m_navigator](const AppRecord &record) { navigator->showDetailOf(record); });
    connect(this, &UpdatesPagePresenter::goToAppsRequested, m_navigator,
            [navigator = m_navigator] { navigator->showPage(SheetTab::Apps); });
    connect(this, &UpdatesPagePresenter::goToHistoryRequested, m_navigator,
            [navigator = m_navigator] { navigator->showPage(SheetTab::History); });
}

UpdatesPagePresenter::~UpdatesPagePresenter() = default;

// Each of the model's signals says what it moved; the page passes on only what that reaches.
void UpdatesPagePresenter::watchModel()
{
    // Refreshes first, so a listener of scanChanged finds the headline and the flags already up to
    // date.
    const auto scan = [this] {
        refresh();
        Q_EMIT scanChanged();
    };
    connect(m_model, &QuillmossModel::phaseChanged, this, scan);
    connect(m_model, &QuillmossModel::scanProgressChanged, this, scan);
    // Whether the first scan shows hangs on the records too; a line of the recent updates
    // borrows a record's icon, and the poster its name.
    connect(m_model, &QuillmossModel::recordsChanged, this, [this, scan] {
        scan();
        refreshLines();
        Q_EMIT posterChanged();
    });
    const auto pending = [this] {
        refresh();
        Q_EMIT posterChanged();
    };
    connect(m_model, &QuillmossModel::pendingUpdatesChanged, this, pending);
    connect(m_model, &QuillmossModel::ignoredIDsChanged, this, pending);
    // The message and its terminal command are shown and dismissed together, so a change of either
    // sends the same signal.
    connect(m_model, &QuillmossModel::lastErrorChanged, this, &UpdatesPagePresenter::errorChanged);
    connect(m_model, &QuillmossModel::lastTerminalCommandChanged, this, &UpdatesPagePresenter::errorChanged);
    connect(m_model, &QuillmossModel::highlightedUpdateIDChanged, this, &UpdatesPagePresenter::posterChanged);
}

// The two flags change only here, before anything is read, so a redraw never sees the content
// of a state the flags have not caught up with.
void UpdatesPagePresenter::refresh()
{
    const bool firstScan = showsFirstScan();
    // Both flags are only ever set here, not cleared: they remember what the page has seen, not
    // what is true now.
    if (firstScan)
        m_sawFirstScan = true;
    // nothingWaiting() is false during the first scan, since nothing is known yet. Without the
    // second test that scan would count as pending updates, and a page that found none would then
    // play the finish.
    if (!nothingWaiting() && !firstScan)
        m_sawPending = true;

    const QuillmossModel::Records pending = m_model->pendingUpdates();
    // Kept as a member because heroDrawsIn() and activateHeroPart() later judge by the headline on
    // show, not by a newly computed one.
    m_headline = UpdatesPageRules::headline({.firstScan = firstScan,
                                             .scanDone = m_model->scanProgress().done,
                                             .scanTotal = m_model->scanProgress().total,
                                             .pending = pending,
                                             .hasFeatured = m_model->firstSecurityUpdate().has_value(),
                                             .failedCheckCount = m_model->failedCheckCount(),
                                             .recordCount = int(m_model->records().size())},
                                            m_model->appLocale());
    m_hero->setLead(m_headline.lead);
    m_hero->setScribbled(m_headline.scribbled);
    m_hero->setSubline(m_headline.subline);
    m_hero->setParts(linkParts(m_headline.parts));
    Q_EMIT headlineChanged();
    // Sent on each refresh, even if the content case stays the same, because the table takes its
    // new records from this signal.
    Q_EMIT contentChanged();
}

// What counts as recent is measured from the time of reading. The list is read at the start and
// when the history changes, so an entry does not drop out merely because time passes.
void UpdatesPagePresenter::readRecentEntries()
{
    m_recent = UpdatesPageRules::recentUpdateEntries(m_history->entries(), m_clock->now());
}

// The order of the tests is the priority. With nothing waiting, two failed checks and a recent
// history, the result is checkFailed. With no failed check it is recentUpdates, or nothingWaiting
// if the page has seen pending updates before.
UpdatesPagePresenter::Content UpdatesPagePresenter::contentFor(bool firstScan, bool nothingWaiting,
                                                               int failedCheckCount, bool sawPending,
                                                               bool hasRecentEntries)
{
    if (firstScan)
        return Content::firstScan;
    if (nothingWaiting && failedCheckCount > 0)
        return Content::checkFailed;
    // A page that watched the last updates finish shows the finish, not the week's list.
    if (nothingWaiting && !sawPending && hasRecentEntries)
        return Content::recentUpdates;
    if (nothingWaiting)
        return Content::nothingWaiting;
    return Content::table;
}

// The headline draws itself in only as a finish: a page that opens with everything up to date
// shows it at once, as does one under reduced motion.
bool UpdatesPagePresenter::heroDrawsIn() const
{
    return m_headline.headlineCase == UpdatesHeadline::Case::upToDate && m_sawPending && !reduceMotion();
}

bool UpdatesPagePresenter::showsFirstScan() const
{
    return quillmoss::showsFirstScan(*m_model);
}

int UpdatesPagePresenter::scanDone() const
{
    return m_model->scanProgress().done;
}

int UpdatesPagePresenter::scanTotal() const
{
    return m_model->scanProgress().total;
}

QString UpdatesPagePresenter::pendingSubline() const
{
    return UpdatesPageRules::pendingSubline(m_model->pendingUpdates(), m_model->firstSecurityUpdate().has_value(),
                                            m_model->appLocale());
}

// The featured update stands in its own line above the table, so the table leaves it out.
QList<AppRecord> UpdatesPagePresenter::tableRecords() const
{
    return m_model->firstSecurityUpdate() ? m_model->otherPendingUpdates() : m_model->pendingUpdates();
}

// A first scan answers false because the result is still open. The featured update needs its own
// test, as tableRecords() leaves it out: when it is the only update the table is empty, yet
// something is waiting.
bool UpdatesPagePresenter::nothingWaiting() const
{
    if (showsFirstScan() || !tableRecords().isEmpty())
        return false;
    return !m_model->firstSecurityUpdate().has_value();
}

UpdatesPagePresenter::Content UpdatesPagePresenter::content() const
{
    return contentFor(showsFirstScan(), nothingWaiting(), m_model->failedCheckCount(), m_sawPending,
                      !m_recent.isEmpty());
}

QString UpdatesPagePresenter::contentKey() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Content>().valueToKey(int(content())));
}

QString UpdatesPagePresenter::emptyTitle() const
{
    switch (content()) {
    case Content::firstScan:
        return localizedInAppLanguage("Reading version numbers.");
    case Content::checkFailed:
        return localizedInAppLanguage("The check didn’t get an answer.");
    case Content::nothingWaiting:
        return localizedInAppLanguage("Nothing waiting.");
    // These two contents bring their own views and have no empty state. They are listed instead of
    // using a default, so the compiler can warn here when a new content is added.
    case Content::recentUpdates:
    case Content::table:
        break;
    }
    return {};
}

QString UpdatesPagePresenter::emptyBody() const
{
    switch (content()) {
    case Content::firstScan:
        return localizedInAppLanguage("Only version numbers are compared. Nothing leaves this Mac.");
    case Content::checkFailed:
        return localizedInAppLanguage("If you’re offline, connect and check again.");
    case Content::nothingWaiting:
        return localizedInAppLanguage("No installable updates. See Apps for the full inventory.");
    case Content::recentUpdates:
    case Content::table:
        break;
    }
    return {};
}

QString UpdatesPagePresenter::emptyGlyph() const
{
    switch (content()) {
    case Content::firstScan:
        return QStringLiteral("reading");
    case Content::checkFailed:
        return QStringLiteral("search");
    case Content::nothingWaiting:
        return QStringLiteral("clear");
    case Content::recentUpdates:
    case Content::table:
        break;
    }
    return {};
}

// Only the two contents that emptyAction() acts on have a title; a title added here needs its case
// there, or the button would do nothing.
QString UpdatesPagePresenter::emptyActionTitle() const
{
    switch (content()) {
    case Content::checkFailed:
        return localizedInAppLanguage("Check again");
    case Content::nothingWaiting:
        return localizedInAppLanguage("View all apps");
    case Content::firstScan:
    case Content::recentUpdates:
    case Content::table:
        break;
    }
    return {};
}

void UpdatesPagePresenter::emptyAction()
{
    switch (content()) {
    case Content::checkFailed:
        checkAgain();
        break;
    case Content::nothingWaiting:
        Q_EMIT goToAppsRequested();
        break;
    case Content::firstScan:
    case Content::recentUpdates:
    case Content::table:
        break;
    }
}

// 0 lets the check mark draw itself: the user just saw the last updates go.
double UpdatesPagePresenter::emptyTick() const
{
    // The condition covers both tests before the choice: seen updates with motion allowed give 0,
    // everything else gives 1, the finished mark.
    return m_sawPending && !reduceMotion() ? 0 : 1;
}

bool UpdatesPagePresenter::storeNote() const
{
    return m_model->hasAppStoreOnlyUpdates();
}

bool UpdatesPagePresenter::showsError() const
{
    return m_model->lastError().has_value();
}

QString UpdatesPagePresenter::errorMessage() const
{
    return m_model->lastError().value_or(QString());
}

bool UpdatesPagePresenter::offersTerminal() const
{
    return m_model->lastTerminalCommand().has_value();
}

bool UpdatesPagePresenter::showsPoster() const
{
    return m_model->firstSecurityUpdate().has_value();
}

// The poster's getters each ask for the featured record anew and give an empty value when there is
// none, so a view may read them while showsPoster() is false.
QString UpdatesPagePresenter::posterID() const
{
    const QuillmossModel::OptionalRecord featured = m_model->firstSecurityUpdate();
    return featured ? featured->id() : QString();
}

QString UpdatesPagePresenter::posterName() const
{
    const QuillmossModel::OptionalRecord featured = m_model->firstSecurityUpdate();
    return featured ? m_model->displayName(featured->app) : QString();
}

QString UpdatesPagePresenter::posterIconPath() const
{
    const QuillmossModel::OptionalRecord featured = m_model->firstSecurityUpdate();
    return featured ? featured->app.path.toLocalFile() : QString();
}

QString UpdatesPagePresenter::posterSubline() const
{
    const QuillmossModel::OptionalRecord featured = m_model->firstSecurityUpdate();
    return featured ? UpdatesPageRules::posterSubline(*featured) : QString();
}

bool UpdatesPagePresenter::posterHighlighted() const
{
    const QuillmossModel::OptionalRecord featured = m_model->firstSecurityUpdate();
    return featured && m_model->highlightedUpdateID() == featured->id();
}

// An entry without the bundle's place borrows it from the app's record; an app that is gone
// has no icon.
QList<RecentUpdateListModel::Line> UpdatesPagePresenter::recentEntries() const
{
    // Taken once for the whole list, so lines built across midnight are still labelled against the
    // same day.
    const QDateTime now = m_clock->now();
    const QLocale locale = m_model->appLocale();
    QList<RecentUpdateListModel::Line> lines;
    for (const HistoryEntry &entry : m_recent) {
        QString iconPath = entry.appPath ? entry.appPath->toLocalFile() : QString();
        if (!entry.appPath) {
            const QuillmossModel::Records &records = m_model->records();
            // The records are searched only for entries that carry no path of their own; if no id
            // matches, the icon path stays empty.
            const auto found = std::find_if(records.cbegin(), records.cend(),
                                            [&](const AppRecord &record) { return record.id() == entry.itemID; });
            if (found != records.cend())
                iconPath = found->app.path.toLocalFile();
        }
        // The label's two-argument arg() fills both places in one pass, so a version text that
        // itself contains %2 is left as it is.
        lines.append({.id = entry.id.toString(QUuid::WithoutBraces),
                      .name = entry.name,
                      .from = entry.from,
                      .to = entry.to,
                      .day = UpdatesPageRules::recentDayLabel(entry.date.toDateTime(), now, locale),
                      .iconPath = iconPath,
                      .changeLabel = localizedInAppLanguage("Updated from %1 to %2").arg(entry.from, entry.to)});
    }
    return lines;
}

// Scans only while there are no records, so returning to a page whose model is already filled
// starts nothing.
void UpdatesPagePresenter::heroAppeared()
{
    if (!m_model->records().isEmpty())
        return;
    (void)forcedScan(m_model, this);
}

void UpdatesPagePresenter::activateHeroPart(int index)
{
    // The index comes from the view and the headline may have been rebuilt with fewer parts since,
    // so one outside the list is ignored.
    if (index < 0 || index >= m_headline.parts.size())
        return;
    // Only the count of unchecked apps leads anywhere but the Apps page.
    if (m_headline.headlineCase == UpdatesHeadline::Case::someUnchecked && index == 0)
        m_model->reveal(m_model->checkFailedIDs());
    else
        Q_EMIT goToAppsRequested();
}

void UpdatesPagePresenter::checkAgain()
{
    (void)forcedScan(m_model, this);
}

// The page may go while the scan runs; the scan itself is the model's and runs to its end.
QCoro::Task<void> UpdatesPagePresenter::forcedScan(QPointer<QuillmossModel> model, QPointer<UpdatesPagePresenter> page)
{
    // The guarded pointers are taken by value, so they live in the coroutine's own frame across
    // the wait. The body uses no member of the page directly.
    if (!model)
        co_return;
    co_await model->scan(true, false, false);
    // The page is tested again because it may have been destroyed while the scan was awaited.
    if (page)
        page->refresh();
}

void UpdatesPagePresenter::openTerminal()
{
    if (offersTerminal())
        Q_EMIT openTerminalRequested();
}

void UpdatesPagePresenter::dismissError()
{
    // Both are cleared: if the command stayed, offersTerminal() would remain true after the
    // message was gone.
    m_model->setLastError(std::nullopt);
    m_model->setLastTerminalCommand(std::nullopt);
}

void UpdatesPagePresenter::installPoster()
{
    // Asks for the featured record at the click, so the queue gets the current one, and nothing
    // happens if it has gone meanwhile.
    if (const QuillmossModel::OptionalRecord featured = m_model->firstSecurityUpdate())
        m_queue->updateApp(*featured);
}

} // namespace quillmoss
