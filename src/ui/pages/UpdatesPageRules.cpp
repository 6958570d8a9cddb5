/*
 * Turns the state of the Updates page into the texts and lists it shows, keeping nothing between
 * calls. headline() picks a form through headlineCase() and then fills in its texts; the pending
 * form's line comes from pendingSubline(), which joins a weight part and a critical part. The
 * history functions take `now` as an argument instead of reading a clock. The sentences follow the
 * app language, while `locale` shapes sizes and weekday names.
 */
#include "ui/pages/UpdatesPageRules.h"

#include "core/Timestamp.h"
#include "records/AppLanguage.h"
#include "records/ByteCountText.h"
#include "records/RecordEnums.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace quillmoss::UpdatesPageRules {

namespace {

// Seven days in seconds (7 × 86,400), a rolling span that does not start at midnight.
constexpr double recentSpan = 604800;
constexpr qsizetype recentLimit = 6;

// An update of unknown size adds nothing, so 0 can also mean that no size is known.
qint64 totalDownloadSize(const QList<AppRecord> &pending)
{
    qint64 total = 0;
    for (const AppRecord &record : pending)
        total += record.update ? record.update->downloadSize.value_or(0) : 0;
    return total;
}

int storeOnlyCount(const QList<AppRecord> &pending)
{
    return int(std::count_if(pending.cbegin(), pending.cend(), [](const AppRecord &record) {
        return record.update && record.update->via == UpdateSource::macAppStore && !record.canUpdateInApp();
    }));
}

int securityFixCount(const QList<AppRecord> &pending)
{
    return int(std::count_if(pending.cbegin(), pending.cend(),
                             [](const AppRecord &record) { return record.update && record.update->isSecurityFix; }));
}

// Picks the first form that fits. With three updates, one of them store-only, and sizes known, it
// gives the size and "1 from the App Store". With no sizes, three store-only updates give "3 from
// the App Store", but two out of three give "3 waiting".
QString weightPart(const QList<AppRecord> &pending, const QLocale &locale)
{
    const qint64 total = totalDownloadSize(pending);
    const int store = storeOnlyCount(pending);
    const QString size = fileByteCount(total, locale);
    if (total > 0 && store > 0)
        return localizedInAppLanguage("%1 · %n from the App Store", store).arg(size);
    if (store == pending.size())
        return localizedInAppLanguage("%n from the App Store", store);
    if (total > 0)
        return size;
    return localizedInAppLanguage("%n waiting", int(pending.size()));
}

// Security fixes are counted only while there is a featured update; otherwise the text is "none
// critical".
QString criticalPart(const QList<AppRecord> &pending, bool hasFeatured)
{
    const int fixes = hasFeatured ? securityFixCount(pending) : 0;
    return fixes > 0 ? localizedInAppLanguage("%n critical", fixes) : localizedInAppLanguage("none critical");
}

} // namespace

// The order of the tests is the priority: a first scan hides everything else, and pending updates
// outrank failed checks, so 2 pending with 3 failed still gives `pending`.
UpdatesHeadline::Case headlineCase(bool firstScan, int pendingCount, int failedCheckCount)
{
    if (firstScan)
        return UpdatesHeadline::Case::firstScan;
    if (pendingCount > 0)
        return UpdatesHeadline::Case::pending;
    if (failedCheckCount < 1)
        return UpdatesHeadline::Case::upToDate;
    return UpdatesHeadline::Case::someUnchecked;
}

UpdatesHeadline headline(const UpdatesPageState &state, const QLocale &locale)
{
    UpdatesHeadline made;
    made.headlineCase = headlineCase(state.firstScan, int(state.pending.size()), state.failedCheckCount);
    switch (made.headlineCase) {
    case UpdatesHeadline::Case::firstScan:
        made.lead = localizedInAppLanguage("Reading");
        made.scribbled = localizedInAppLanguage("your apps.");
        // Before the scan knows how many apps there are, it counts against one.
        made.subline = localizedInAppLanguage("%1 of %n apps read", std::max(state.scanTotal, 1)).arg(state.scanDone);
        break;
    case UpdatesHeadline::Case::pending:
        made.lead = localizedInAppLanguage("%n apps", int(state.pending.size()));
        made.scribbled = localizedInAppLanguage("can update.");
        made.subline = pendingSubline(state.pending, state.hasFeatured, locale);
        break;
    case UpdatesHeadline::Case::upToDate:
        made.lead = localizedInAppLanguage("Everything is");
        made.scribbled = localizedInAppLanguage("up to date.");
        // This form and the next fill `parts` and leave `subline` empty; the two forms above do
        // the reverse.
        made.parts = {localizedInAppLanguage("%n apps scanned", state.recordCount)};
        break;
    case UpdatesHeadline::Case::someUnchecked:
        made.lead = localizedInAppLanguage("Some apps");
        made.scribbled = localizedInAppLanguage("weren’t checked.");
        // The order matters, as a click reports a part by its index.
        made.parts = {localizedInAppLanguage("%n apps couldn’t be checked", state.failedCheckCount),
                      localizedInAppLanguage("The rest are up to date")};
        break;
    }
    return made;
}

QString pendingSubline(const QList<AppRecord> &pending, bool hasFeatured, const QLocale &locale)
{
    // Without this, an empty list would pass weightPart()'s 0 == 0 test and read as coming from
    // the App Store.
    if (pending.isEmpty())
        return {};
    // Both texts go into one arg() call, so a "%2" inside the first would not be replaced.
    return localizedInAppLanguage("%1 · %2").arg(weightPart(pending, locale), criticalPart(pending, hasFeatured));
}

QString posterSubline(const AppRecord &record)
{
    if (record.update && record.update->releaseNotesHTML) {
        const QStringList lines = record.update->releaseNotesHTML->split(u'\n', Qt::SkipEmptyParts);
        // Notes that are empty or hold nothing but line breaks leave no lines and fall through to
        // the fixed sentence.
        if (!lines.isEmpty())
            return lines.first();
    }
    return localizedInAppLanguage("Its developer marks this one critical. Worth doing now.");
}

QList<HistoryEntry> recentUpdateEntries(const QList<HistoryEntry> &entries, const QDateTime &now)
{
    // An entry exactly seven days old is still kept, since the test below is >=.
    const double cutOff = Timestamp::fromDateTime(now).secondsSinceReferenceDate - recentSpan;
    QList<HistoryEntry> kept;
    for (const HistoryEntry &entry : entries) {
        if (entry.kind == HistoryEntry::Kind::app
            && std::holds_alternative<HistoryEntry::Outcome::Updated>(entry.outcome.value)
            && entry.date.secondsSinceReferenceDate >= cutOff)
            kept.append(entry);
    }
    // Must come before the loop below, which keeps the first entry it meets for each app. Entries
    // of equal date stay in their given order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.date > b.date; });
    QList<HistoryEntry> recent;
    QSet<QString> listed;
    // The limit counts apps, not entries: A on day 5, B on day 4 and A on day 3 give A (day 5) and
    // B, leaving room for four more.
    for (const HistoryEntry &entry : std::as_const(kept)) {
        if (recent.size() == recentLimit)
            break;
        if (!listed.contains(entry.itemID)) {
            listed.insert(entry.itemID);
            recent.append(entry);
        }
    }
    return recent;
}

QString recentDayLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale)
{
    // The zone is changed before the day is taken: 23:30 UTC on Monday is already Tuesday when
    // `now` is in UTC+2.
    const QDate day = date.toTimeZone(now.timeZone()).date();
    const QDate today = now.date();
    if (day == today)
        return localizedInAppLanguage("Today");
    if (day == today.addDays(-1))
        return localizedInAppLanguage("Yesterday");
    return locale.dayName(day.dayOfWeek(), QLocale::LongFormat);
}

} // namespace quillmoss::UpdatesPageRules
