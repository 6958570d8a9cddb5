/*
 * Turns the store's history into grouped, filtered and labelled days for the page, and decides
 * where a click on a row leads. Changes in the store, the model or the located apps end in the
 * changed signal, on which the day and retention models are filled again. The filtered days are
 * cached in m_dayGroups: changes of entries, search or filter go through filterChanged(), which
 * drops the cache first, while other changes emit changed alone and reuse it. Nothing here works
 * before start() has set m_services and m_rows.
 */
#include "ui/pages/HistoryPagePresenter.h"

#include "core/Clock.h"
#include "model/HistoryClearing.h"
#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "records/LocalizedSearch.h"
#include "records/SkeletonDateText.h"
#include "tools/ToolText.h"
#include "ui/pages/HistoryRowPresenter.h"

#include <QMap>

#include <algorithm>

namespace quillmoss {

namespace {

bool isFailed(const HistoryEntry &entry)
{
    return std::holds_alternative<HistoryEntry::Outcome::Failed>(entry.outcome.value);
}

// The menu's order: retentionItems() lists the choices in it and setRetentionIndex() takes a
// position in it, so both must go on reading this one array.
constexpr HistoryStore::Retention retentions[] = {HistoryStore::Retention::month, HistoryStore::Retention::threeMonths,
                                                  HistoryStore::Retention::sixMonths, HistoryStore::Retention::year,
                                                  HistoryStore::Retention::forever_};

} // namespace

HistoryPagePresenter::HistoryPagePresenter(QObject *parent)
    : QmlPresenter(parent)
{}

HistoryPagePresenter::HistoryPagePresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
{
    // The services are set by now, so start() keeps them instead of building them from the QML
    // properties.
    startNow();
}

void HistoryPagePresenter::start()
{
    // Services holds references, so it can be constructed in place but not assigned.
    if (!m_services)
        m_services.emplace(servicesOver());
    m_rows = new HistoryRowPresenter(m_services->locator, this);
    connect(&m_services->history, &HistoryStore::entriesChanged, this, &HistoryPagePresenter::entriesChanged);
    connect(&m_services->history, &HistoryStore::retentionChanged, this, &HistoryPagePresenter::changed);
    // The braced list deduces one type, so a signal added here needs the same signature as the
    // others.
    for (const auto input : {&QuillmossModel::recordsChanged, &QuillmossModel::pendingUpdatesChanged,
                             &QuillmossModel::autonomyChanged, &QuillmossModel::manualOnlyIDsChanged})
        connect(&m_services->model, input, this, &HistoryPagePresenter::changed);
    connect(m_rows, &HistoryRowPresenter::changed, this, &HistoryPagePresenter::changed);
    // Asked after the connection above, so that the answer, which comes later from a worker,
    // refreshes the rows.
    m_rows->locate(m_services->history.entries());
    connect(this, &HistoryPagePresenter::changed, this, [this] {
        m_groups.setDays(groups());
        m_retentionItemModel.setRows(retentionItems());
    });
    // Nothing has emitted changed yet, so both models get their first rows here.
    m_retentionItemModel.setRows(retentionItems());
    m_groups.setDays(groups());
}

HistoryPagePresenter::Services HistoryPagePresenter::servicesOver() const
{
    // The lambdas below capture these plain pointers and not the presenter, so the objects must
    // live as long as the services are used.
    ToolCenter *tools = m_tools;
    BackupFacts *backups = m_backups;
    PageNavigator *navigator = m_navigator;
    // Model, history and clock are dereferenced here and must be set by now; only the backups are
    // tested for null. The zone is left out and so stays the system's.
    return {.model = *m_model,
            .history = *m_history,
            .clock = *m_clock,
            .pendingToolIDs =
                [tools] {
                    QStringList ids;
                    for (const ToolUpdate &update : tools->pendingUpdates())
                        ids.append(update.id());
                    return ids;
                },
            .hasBackups = backups ? std::function<bool(const QString &)>(
                              [backups](const QString &id) { return backups->hasBackups(id); })
                                  : nullptr,
            .locator = m_apps,
            .goToUpdate = [navigator](const QString &id) { navigator->showUpdate(id); },
            .goToTools = [navigator] { navigator->showPage(SheetTab::Tools); },
            .openDetail = [navigator](const AppRecord &record) { navigator->showDetailOf(record); }};
}

HistoryPagePresenter::~HistoryPagePresenter() = default;

void HistoryPagePresenter::entriesChanged()
{
    // Only apps not asked about before start a lookup, so calling this on each change of the store
    // is cheap in lookups.
    m_rows->locate(m_services->history.entries());
    filterChanged();
}

void HistoryPagePresenter::filterChanged()
{
    // Dropped before the signal, because the slot connected in start() reads dayGroups() at once
    // and would otherwise fill the model from the old filter.
    m_dayGroups.reset();
    Q_EMIT changed();
}

QString HistoryPagePresenter::lead() const
{
    return localizedInAppLanguage("What changed,");
}

QString HistoryPagePresenter::scribbled() const
{
    return localizedInAppLanguage("and when.");
}

bool HistoryPagePresenter::hasEntries() const
{
    return !m_services->history.entries().isEmpty();
}

int HistoryPagePresenter::allCount() const
{
    return int(m_services->history.entries().size());
}

int HistoryPagePresenter::failedCount() const
{
    // Counts over the whole store, whatever the search and the filter leave.
    const QList<HistoryEntry> &entries = m_services->history.entries();
    return int(std::count_if(entries.begin(), entries.end(), isFailed));
}

void HistoryPagePresenter::setFailedOnly(bool failedOnly)
{
    if (m_failedOnly == failedOnly)
        return;
    m_failedOnly = failedOnly;
    // The row window hears of the change before filterChanged(), whose signal makes groups() read
    // how many rows to show.
    m_window.countChanged();
    filterChanged();
}

void HistoryPagePresenter::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_window.countChanged();
    filterChanged();
}

QList<HistoryPagePresenter::DayGroup> HistoryPagePresenter::groupByDay(const QList<HistoryEntry> &entries,
                                                                       const QTimeZone &zone)
{
    // The map sorts the days, oldest first, and appending keeps the list order within a day. The
    // zone decides the day: 23:30 UTC on 4 March is 5 March at UTC+1.
    QMap<QDate, QList<HistoryEntry>> byDay;
    for (const HistoryEntry &entry : entries)
        byDay[entry.date.toDateTime().toTimeZone(zone).date()].append(entry);
    QList<DayGroup> groups;
    // Walks the map backwards for newest first. The iterator starts past the last day, so it steps
    // back before it is read; an empty map never enters the loop.
    for (auto it = byDay.constEnd(); it != byDay.constBegin();) {
        --it;
        groups.append({it.key(), it.value()});
    }
    return groups;
}

const QList<HistoryPagePresenter::DayGroup> &HistoryPagePresenter::dayGroups() const
{
    // The returned reference points into the cache, so it must not be kept across filterChanged().
    if (m_dayGroups)
        return *m_dayGroups;
    // A query of blanks alone trims to nothing and so leaves the search unset, which lets every
    // name through.
    const QString trimmed = trimmedBlanks(m_query).toString();
    // Built once per pass and not per entry; it compares by the system locale, not the app's.
    std::optional<LocalizedSearch> search;
    if (!trimmed.isEmpty())
        search.emplace(trimmed, QLocale::system(), SearchStrength::secondary);
    QList<HistoryEntry> kept;
    for (const HistoryEntry &entry : m_services->history.entries()) {
        if (m_failedOnly && !isFailed(entry))
            continue;
        if (search && !search->isIn(entry.name))
            continue;
        kept.append(entry);
    }
    m_dayGroups = groupByDay(kept, m_services->zone);
    return *m_dayGroups;
}

int HistoryPagePresenter::matchingCount() const
{
    // Counts every match, also those past the rows shown, which is what hasMore() and showMore()
    // need.
    int count = 0;
    for (const DayGroup &group : dayGroups())
        count += int(group.entries.size());
    return count;
}

QString HistoryPagePresenter::dayLabel(QDate day, QDate today, const QLocale &locale, const QTimeZone &zone)
{
    // Today and yesterday are settled before the year is compared: on 1 January 2025, 31 December
    // 2024 is still "Yesterday", while 30 December 2024 gets its year.
    if (day == today)
        return localizedInAppLanguage("Today");
    if (day == today.addDays(-1))
        return localizedInAppLanguage("Yesterday");
    // Noon stands for the day because midnight does not exist on some days in zones that change
    // their clocks then.
    const QDateTime noon(day, QTime(12, 0), zone);
    return formatBySkeleton(noon, day.year() == today.year() ? u"EEEMMMd" : u"yMMMd", locale, zone);
}

QString HistoryPagePresenter::dayLabel(QDate day) const
{
    // Today is taken in the same zone the entries are grouped by; with another zone the labels
    // could be a day off near midnight.
    return dayLabel(day, m_services->clock.now().toTimeZone(m_services->zone).date(), m_services->model.appLocale(),
                    m_services->zone);
}

bool HistoryPagePresenter::showsNoMatch() const
{
    // An empty store is not a failed search, so it is told apart here.
    return hasEntries() && dayGroups().isEmpty();
}

QString HistoryPagePresenter::emptyTitle() const
{
    // The query as typed: blanks alone filter nothing but still make a search.
    if (m_failedOnly && m_query.isEmpty())
        return localizedInAppLanguage("No failed updates.");
    return localizedInAppLanguage("Nothing matches.");
}

QString HistoryPagePresenter::emptyBody() const
{
    if (m_failedOnly && m_query.isEmpty())
        return localizedInAppLanguage("Every update in this list went through.");
    return localizedInAppLanguage("Try another name, or switch to All.");
}

QString HistoryPagePresenter::retentionName(HistoryStore::Retention retention)
{
    // Without a default, a compiler can warn when a retention is added and not named here; what is
    // not matched reads "Forever".
    switch (retention) {
    case HistoryStore::Retention::month:
        return localizedInAppLanguage("1 month");
    case HistoryStore::Retention::threeMonths:
        return localizedInAppLanguage("3 months");
    case HistoryStore::Retention::sixMonths:
        return localizedInAppLanguage("6 months");
    case HistoryStore::Retention::year:
        return localizedInAppLanguage("1 year");
    case HistoryStore::Retention::forever_:
        break;
    }
    return localizedInAppLanguage("Forever");
}

QString HistoryPagePresenter::retentionLabel() const
{
    return localizedInAppLanguage("Keep for %1").arg(retentionName(m_services->history.retention()));
}

QList<RetentionChoice> HistoryPagePresenter::retentionItems() const
{
    QList<RetentionChoice> items;
    for (const HistoryStore::Retention retention : retentions)
        items.append({retentionName(retention), retention == m_services->history.retention()});
    return items;
}

void HistoryPagePresenter::setRetentionIndex(int index)
{
    // Positions 0 to 4 are valid; anything else, such as -1 for no selection, is ignored.
    if (index >= 0 && index < int(std::size(retentions)))
        m_services->history.setRetention(retentions[index]);
}

QList<HistoryDayListModel::Day> HistoryPagePresenter::groups() const
{
    // Read once, so that all rows of one pass are worded against the same moment.
    const QDateTime now = m_services->clock.now();
    const QLocale locale = m_services->model.appLocale();
    QList<HistoryDayListModel::Day> groups;
    // The budget of rows runs across the days. With 5 to show and days of 3 and 4 entries, the
    // first day leaves 2 and the second is cut after two rows.
    int budget = m_window.shown();
    for (const DayGroup &group : dayGroups()) {
        // Stops before a day that would get no rows, as when the previous day used up the budget
        // exactly.
        if (budget <= 0)
            break;
        QList<HistoryEntryListModel::Entry> rows;
        for (const HistoryEntry &entry : group.entries) {
            if (budget-- <= 0)
                break;
            HistoryLine row = m_rows->row(entry, now, locale, m_services->zone);
            // HistoryRowPresenter::row() leaves these two at false, since they depend on this
            // visit and on the model.
            row.expanded = m_expanded.contains(entry.id);
            row.hasMenu = rowMenu(entry).has_value();
            rows.append(row);
        }
        // The ISO day, such as 2024-03-05, stays the same while its label moves from "Today" to
        // "Yesterday".
        groups.append({group.day.toString(Qt::ISODate), dayLabel(group.day), rows});
    }
    return groups;
}

bool HistoryPagePresenter::hasMore() const
{
    return m_window.hasMore(matchingCount());
}

void HistoryPagePresenter::showMore()
{
    // The filter's result is unchanged, so changed is emitted without dropping the day groups.
    m_window.reach(matchingCount());
    Q_EMIT changed();
}

std::optional<AppRecord> HistoryPagePresenter::recordOf(const QString &id) const
{
    for (const AppRecord &record : m_services->model.records())
        if (record.app.bundleIdentifier == id)
            return record;
    return std::nullopt;
}

void HistoryPagePresenter::toggle(const QUuid &id)
{
    // remove() returns false when the id was not in the set, which means the row was closed and is
    // now to open.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    Q_EMIT changed();
}

void HistoryPagePresenter::showBackupsOf(const QString &id)
{
    QuillmossModel &model = m_services->model;
    // The app to focus is set first, so it is in place when the page is asked for. If Backups is
    // already pending, only the focus changes.
    model.setBackupsFocusID(id);
    if (model.pendingPage() != SheetTab::Backups)
        model.setPendingPage(SheetTab::Backups);
}

// Each entry leads to the most useful place that exists now: a waiting update first, then details
// or backups, and unfolding its own row as the last resort. A missing callback still ends the
// click; it does not fall through to the next choice.
void HistoryPagePresenter::openEntry(const HistoryEntry &entry)
{
    if (isFailed(entry)) {
        // A failure leads nowhere else; its row spells out the reason.
        if (!(entry.kind == HistoryEntry::Kind::move && !entry.note))
            toggle(entry.id);
        return;
    }
    // False when no backup lookup was given, as the function may be empty.
    const auto hasBackups = [&] { return m_services->hasBackups && m_services->hasBackups(entry.itemID); };
    switch (entry.kind) {
    case HistoryEntry::Kind::tool:
        if (m_services->pendingToolIDs && m_services->pendingToolIDs().contains(entry.itemID)) {
            if (m_services->goToTools)
                m_services->goToTools();
            return;
        }
        toggle(entry.id);
        return;
    case HistoryEntry::Kind::move:
        // A move without a note has nothing more to tell, so its row does not unfold.
        if (entry.note)
            toggle(entry.id);
        return;
    case HistoryEntry::Kind::app: {
        for (const AppRecord &record : m_services->model.pendingUpdates()) {
            if (record.app.bundleIdentifier == entry.itemID) {
                if (m_services->goToUpdate)
                    m_services->goToUpdate(entry.itemID);
                return;
            }
        }
        const std::optional<AppRecord> record = recordOf(entry.itemID);
        const bool rolledBack = std::holds_alternative<HistoryEntry::Outcome::RolledBack>(entry.outcome.value);
        // A rollback or an entry from a backup tries the app's backups before its details. A
        // rolled-back app with no backups gets past this and the next test and opens its details
        // below.
        if (!rolledBack && entry.source != QLatin1String("Backup") && record) {
            if (m_services->openDetail)
                m_services->openDetail(*record);
            return;
        }
        if (hasBackups())
            return showBackupsOf(entry.itemID);
        if (record) {
            if (m_services->openDetail)
                m_services->openDetail(*record);
            return;
        }
        toggle(entry.id);
        return;
    }
    case HistoryEntry::Kind::data: {
        // Backups come before the app's details here, the reverse of a plain update.
        if (hasBackups())
            return showBackupsOf(entry.itemID);
        if (const std::optional<AppRecord> record = recordOf(entry.itemID)) {
            if (m_services->openDetail)
                m_services->openDetail(*record);
            return;
        }
        toggle(entry.id);
        return;
    }
    }
}

std::optional<HistoryPagePresenter::MenuItem> HistoryPagePresenter::rowMenu(const HistoryEntry &entry) const
{
    if (entry.kind != HistoryEntry::Kind::app)
        return std::nullopt;
    const std::optional<AppRecord> record = recordOf(entry.itemID);
    // The choice is offered only for an app the model still knows, with a managed source, and
    // while automatic updating is not off altogether.
    if (!record || m_services->model.autonomy() == AutonomyLevel::nothing || !record->hasManagedSource())
        return std::nullopt;
    if (m_services->model.manualOnlyIDs().contains(entry.itemID))
        return MenuItem{localizedInAppLanguage("Update automatically"), false};
    return MenuItem{localizedInAppLanguage("Don’t update automatically"), true};
}

void HistoryPagePresenter::clearHistory()
{
    clearHistoryWithUndo(m_services->model, m_services->history);
}

std::optional<HistoryEntry> HistoryPagePresenter::entryOf(const QString &entryId) const
{
    // Parsed, so the form without braces that the rows carry compares equal to the entry's id.
    const QUuid id(entryId);
    for (const HistoryEntry &entry : m_services->history.entries())
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

void HistoryPagePresenter::open(const QString &entryId)
{
    // An id whose entry has since left the store does nothing. openEntry() gets a copy, which
    // stays valid if the store changes meanwhile.
    if (const std::optional<HistoryEntry> entry = entryOf(entryId))
        openEntry(*entry);
}

QString HistoryPagePresenter::menuTitle(const QString &entryId) const
{
    const std::optional<HistoryEntry> entry = entryOf(entryId);
    const std::optional<MenuItem> item = entry ? rowMenu(*entry) : std::nullopt;
    return item ? item->title : QString();
}

void HistoryPagePresenter::chooseMenuItem(const QString &entryId)
{
    // Worked out afresh from the present state, so the choice acts on what holds now and not on
    // what held when the title was read.
    const std::optional<HistoryEntry> entry = entryOf(entryId);
    const std::optional<MenuItem> item = entry ? rowMenu(*entry) : std::nullopt;
    // The flag passed is the opposite of makesManual: true for "Update automatically", false for
    // "Don’t update automatically".
    if (item)
        m_services->model.toggleManualOnly(!item->makesManual, entry->itemID);
}

} // namespace quillmoss
