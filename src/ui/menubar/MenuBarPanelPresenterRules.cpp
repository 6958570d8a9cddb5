/*
 * Turns the current state of the model, the history and the tools into the texts, counts, row ids
 * and state keys of the menu bar panel. The static functions get everything as arguments, the time
 * and the zone included, and the const members feed them from the services. No result is kept
 * here: each read starts again from the pending list, so members that must agree, such as the row
 * ids and the toggle, share the same limits instead of a stored answer. Keys such as "count" or
 * "update" name a state and stay untranslated.
 */
#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "records/ByteCountText.h"
#include "records/SkeletonDateText.h"
#include "tools/ToolCenter.h"
#include "ui/detail/ReleaseNoteCache.h"
#include "ui/menubar/MenuBarPanelPresenter.h"

#include <QSet>

#include <algorithm>

namespace quillmoss {

namespace {

constexpr int rowsAtFirst = 4;
constexpr int rowsWithoutScrolling = 8;
constexpr int iconsShown = 3;

// A count of updates: its own text for one, so no language has to guess the singular.
QString updateCount(int count)
{
    // Both callers deal with zero first, so the plural text gets two or more.
    return count == 1 ? localizedInAppLanguage("1 update") : localizedInAppLanguage("%n updates", count);
}

} // namespace

QList<AppRecord> MenuBarPanelPresenter::installableUpdates(const QList<AppRecord> &pending)
{
    // Keeps the order of `pending`. A takeover flag that isn't set counts as no takeover.
    QList<AppRecord> installable;
    for (const AppRecord &record : pending) {
        // Taking over a copy installed another way asks the user first, in the window.
        if (record.canUpdateInApp() && !(record.update && record.update->takesOverCopy.value_or(false)))
            installable.append(record);
    }
    return installable;
}

QList<AppRecord> MenuBarPanelPresenter::startableUpdates(const QList<AppRecord> &installable,
                                                         const QList<UpdateJob> &jobs)
{
    // Any job that hasn't reached installed holds its app back. With a, b and c installable, an
    // unfinished job for a and an installed one for b, the result is b and c.
    QSet<QString> running;
    for (const UpdateJob &job : jobs) {
        if (job.state != LoaderCellState::installed)
            running.insert(job.id);
    }
    QList<AppRecord> startable;
    for (const AppRecord &record : installable) {
        if (!running.contains(record.id()))
            startable.append(record);
    }
    return startable;
}

bool MenuBarPanelPresenter::needsAppStore(const QList<AppRecord> &pending)
{
    // std::all_of is true for an empty list, so emptiness is ruled out first. A single record from
    // another source, or one that can update in the app, makes the answer false.
    return !pending.isEmpty() && std::all_of(pending.begin(), pending.end(), [](const AppRecord &record) {
        return record.update && record.update->via == UpdateSource::macAppStore && !record.canUpdateInApp();
    });
}

std::optional<QString> MenuBarPanelPresenter::pendingSizeText(const QList<AppRecord> &pending, const QLocale &locale)
{
    // Unknown and non-positive sizes are skipped, so the sum can be lower than the real download:
    // 30 bytes, unknown and 12 bytes give 42.
    qint64 total = 0;
    for (const AppRecord &record : pending) {
        if (record.update && record.update->downloadSize && *record.update->downloadSize > 0)
            total += *record.update->downloadSize;
    }
    // With no known size there is no text at all, rather than one that claims zero bytes.
    if (total < 1)
        return std::nullopt;
    return fileByteCount(total, locale);
}

QList<HistoryEntry> MenuBarPanelPresenter::updatedToday(const QList<HistoryEntry> &entries, const QDateTime &now,
                                                        const QTimeZone &zone)
{
    // Both dates must be taken in the same zone. An entry from 23:30 UTC on the 4th falls on the
    // 5th one hour east of UTC, and so counts as today there.
    const QDate today = now.toTimeZone(zone).date();
    QList<HistoryEntry> found;
    for (const HistoryEntry &entry : entries) {
        if (entry.kind == HistoryEntry::Kind::app
            && std::holds_alternative<HistoryEntry::Outcome::Updated>(entry.outcome.value)
            && entry.date.toDateTime().toTimeZone(zone).date() == today)
            found.append(entry);
    }
    return found;
}

QStringList MenuBarPanelPresenter::updatedTodayIcons(const QList<HistoryEntry> &today, const QList<AppRecord> &records)
{
    QSet<QString> seen;
    QStringList paths;
    for (const HistoryEntry &entry : today) {
        // The limit counts icons found, not entries read, so an app without a record takes up no
        // place. Entries a, a, x, b, c, d with no record for x give the icons of a, b and c.
        if (paths.size() == iconsShown)
            break;
        if (seen.contains(entry.itemID))
            continue;
        // Marked before the lookup, so a repeated id without a record isn't searched for again.
        seen.insert(entry.itemID);
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const AppRecord &each) { return each.id() == entry.itemID; });
        if (record != records.end())
            paths.append(record->app.path.toLocalFile());
    }
    return paths;
}

QString MenuBarPanelPresenter::lastCheckText(const std::optional<QDateTime> &lastScan, const QDateTime &now,
                                             const QLocale &locale, const QTimeZone &zone)
{
    if (!lastScan)
        return localizedInAppLanguage("Not checked yet");
    // The day is compared in `zone`, the same one the text is formatted in. A check from today
    // shows its time only, an older one its month and day too; the j in the skeleton leaves the
    // choice of 12 or 24 hours to the locale.
    const bool today = lastScan->toTimeZone(zone).date() == now.toTimeZone(zone).date();
    return formatBySkeleton(*lastScan, today ? u"jmm" : u"MMMdjmm", locale, zone);
}

QString MenuBarPanelPresenter::lastCheckText() const
{
    return lastCheckText(m_services->model.lastScan(), now(), m_services->model.appLocale(), m_services->zone);
}

bool MenuBarPanelPresenter::isChecking() const
{
    // A scan that runs while the model is busy doesn't count as checking.
    const QuillmossModel::Phase phase = m_services->model.phase();
    return (phase == QuillmossModel::Phase::firstScan || phase == QuillmossModel::Phase::scanning)
           && !m_services->model.isBusy();
}

bool MenuBarPanelPresenter::refreshSpinning() const
{
    // Goes by the phase alone: unlike isChecking, it leaves out the first scan and holds while the
    // model is busy, so the two can differ.
    return m_services->model.phase() == QuillmossModel::Phase::scanning;
}

QString MenuBarPanelPresenter::headline() const
{
    // The order is the precedence: pending updates win over a running check, and that wins over
    // failed checks. Two pending updates and one failed check give "count".
    if (pendingCount() > 0)
        return QStringLiteral("count");
    if (isChecking())
        return QStringLiteral("checking");
    return m_services->model.failedCheckCount() > 0 ? QStringLiteral("failed") : QStringLiteral("upToDate");
}

QString MenuBarPanelPresenter::headlineText() const
{
    // Branches on the key from headline, so the precedence is decided in one place.
    const QString kind = headline();
    if (kind == u"count")
        return updateCount(pendingCount());
    if (kind == u"checking")
        return localizedInAppLanguage("Checking…");
    if (kind == u"failed")
        return localizedInAppLanguage("%n apps couldn’t be checked", m_services->model.failedCheckCount());
    return localizedInAppLanguage("Up to date.");
}

QString MenuBarPanelPresenter::sizeText() const
{
    return pendingSizeText(pending(), m_services->model.appLocale()).value_or(QString());
}

int MenuBarPanelPresenter::scanDone() const
{
    return m_services->model.scanProgress().done;
}

int MenuBarPanelPresenter::scanTotal() const
{
    return m_services->model.scanProgress().total;
}

bool MenuBarPanelPresenter::hasCritical() const
{
    return m_services->model.firstSecurityUpdate().has_value();
}

QString MenuBarPanelPresenter::criticalName() const
{
    const std::optional<AppRecord> record = m_services->model.firstSecurityUpdate();
    return record ? m_services->model.displayName(record->app) : QString();
}

QString MenuBarPanelPresenter::criticalLine(const AppRecord &record, const QStringList &noteLines)
{
    if (!noteLines.isEmpty())
        return noteLines.first();
    return localizedInAppLanguage("Its developer marks version %1 as critical.").arg(record.updateVersionText());
}

QString MenuBarPanelPresenter::criticalLine() const
{
    const std::optional<AppRecord> record = m_services->model.firstSecurityUpdate();
    if (!record)
        return {};
    // Stays unset when the record has no update or no notes; the empty list then leads to the
    // general sentence about the version.
    std::optional<QStringList> noteLines;
    if (record->update && record->update->releaseNotesHTML)
        noteLines = ReleaseNoteCache::shared().lines(*record->update->releaseNotesHTML);
    return criticalLine(*record, noteLines.value_or(QStringList()));
}

int MenuBarPanelPresenter::pendingCount() const
{
    return int(pending().size());
}

QStringList MenuBarPanelPresenter::rowIDs() const
{
    const QList<AppRecord> all = pending();
    // Taking the smaller number keeps the index in range: 3 pending give 3 ids, and 10 give 4
    // until all are shown.
    const qsizetype shown = m_showsAll ? all.size() : std::min<qsizetype>(all.size(), rowsAtFirst);
    QStringList ids;
    for (qsizetype i = 0; i < shown; ++i)
        ids.append(all.at(i).id());
    return ids;
}

bool MenuBarPanelPresenter::rowsScroll() const
{
    // Eight expanded rows still fit without scrolling; the ninth starts it.
    return m_showsAll && pendingCount() > rowsWithoutScrolling;
}

bool MenuBarPanelPresenter::showsToggle() const
{
    // Uses the same limit as rowIDs, so the toggle is there only if some rows can be hidden: not
    // for 4 pending, but for 5.
    return pendingCount() > rowsAtFirst;
}

QString MenuBarPanelPresenter::toggleText() const
{
    if (m_showsAll)
        return localizedInAppLanguage("Show less");
    // Ten pending give a count of 6. The lower bound keeps the number from going negative with
    // fewer than four pending.
    return localizedInAppLanguage("%n more", std::max(0, pendingCount() - rowsAtFirst));
}

bool MenuBarPanelPresenter::isBusy() const
{
    return m_services->model.isBusy();
}

QString MenuBarPanelPresenter::actionRow() const
{
    // The first match wins: a rollback hides everything else, and paused installs come before any
    // offer to start more. An empty string means that no action applies.
    if (m_services->model.rollbackJob())
        return QStringLiteral("rollback");
    if (m_services->model.installsPaused())
        return QStringLiteral("continue");
    const QList<AppRecord> all = pending();
    if (!startableUpdates(installableUpdates(all), m_services->model.jobs()).isEmpty())
        return QStringLiteral("update");
    if (needsAppStore(all) && !isBusy())
        return QStringLiteral("appStore");
    return {};
}

QString MenuBarPanelPresenter::rollbackText() const
{
    const std::optional<RollbackJob> &job = m_services->model.rollbackJob();
    return job ? localizedInAppLanguage("Rolling back %1…").arg(job->appName) : QString();
}

QString MenuBarPanelPresenter::updateButtonTitle() const
{
    const QList<AppRecord> all = pending();
    const int startable = int(startableUpdates(installableUpdates(all), m_services->model.jobs()).size());
    // "Update all" needs every pending update to be startable and the model idle; with 5 pending
    // and 3 startable the title counts 3. An empty list would compare equal too, but actionRow
    // doesn't answer "update" then.
    if (!isBusy() && startable == all.size())
        return localizedInAppLanguage("Update all");
    return localizedInAppLanguage("Update %n", startable);
}

QString MenuBarPanelPresenter::toolsSummary() const
{
    const int count = int(m_services->tools.pendingUpdates().size());
    return count == 0 ? localizedInAppLanguage("Up to date") : updateCount(count);
}

QString MenuBarPanelPresenter::updatedTodayText() const
{
    // Counts entries, so an app updated twice today counts twice, though its icon shows once.
    const qsizetype count = updatedToday(m_services->history.entries(), now(), m_services->zone).size();
    return count > 0 ? QString::number(count) : localizedInAppLanguage("None yet");
}

QStringList MenuBarPanelPresenter::updatedTodayIcons() const
{
    return updatedTodayIcons(updatedToday(m_services->history.entries(), now(), m_services->zone),
                             m_services->model.records());
}

bool MenuBarPanelPresenter::autopilotOn() const
{
    return m_services->model.autonomy() != AutonomyLevel::nothing;
}

QString MenuBarPanelPresenter::autopilotDescription() const
{
    // Has no default, so a compiler can warn about a level without a case; the return after the
    // switch serves the last level.
    switch (m_services->model.autonomy()) {
    case AutonomyLevel::nothing:
        return localizedInAppLanguage("Nothing installs without you");
    case AutonomyLevel::securityOnly:
        return localizedInAppLanguage("Critical updates only");
    case AutonomyLevel::everything:
        break;
    }
    return localizedInAppLanguage("Everything, quietly");
}

} // namespace quillmoss
