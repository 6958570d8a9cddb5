/*
 * Reads the app's recent past out of the history to prefill a report: its last error and the kind
 * it most likely is. Both rest on newestOf(), so an older failure stops counting as soon as a
 * newer entry follows it.
 */
#include "ReportHistory.h"

#include "history/HistoryStore.h"
#include "records/AppRecord.h"

namespace quillmoss {

std::optional<HistoryEntry> ReportHistory::newestOf(const QList<HistoryEntry> &entries, const QString &bundleID)
{
    for (const HistoryEntry &entry : entries) {
        // Skipping a data entry lets the search go on: a backup made after a failed update doesn't
        // hide the failure.
        if (entry.itemID != bundleID || entry.kind == HistoryEntry::Kind::data)
            continue;
        return entry;
    }
    return std::nullopt;
}

QString ReportHistory::lastError(const QList<HistoryEntry> &entries, const QString &bundleID)
{
    const std::optional<HistoryEntry> newest = newestOf(entries, bundleID);
    if (!newest)
        return {};
    // A newest entry with any other outcome answers empty, the same as no entry at all.
    const auto *failed = std::get_if<HistoryEntry::Outcome::Failed>(&newest->outcome.value);
    return failed ? failed->reason : QString();
}

ReportKind ReportHistory::suggested(const AppRecord &record, const QList<HistoryEntry> &entries,
                                    QuillmossModel::AppStatus status)
{
    const std::optional<HistoryEntry> newest = newestOf(entries, record.id());
    // The failure is tested first, so it wins even for an app that is not followed.
    if (newest && std::holds_alternative<HistoryEntry::Outcome::Failed>(newest->outcome.value))
        return ReportKind::failed;
    if (status == QuillmossModel::AppStatus::notTracked)
        return ReportKind::support;
    // A Setapp app is a missed update even when the record carries an update.
    if (!record.update || record.app.isSetappManaged())
        return ReportKind::missed;
    return ReportKind::wrong;
}

ReportKind ReportHistory::suggested(const AppRecord &record, const HistoryStore &history, const QuillmossModel &model)
{
    return suggested(record, history.entries(), model.appStatus(record));
}

} // namespace quillmoss
