#include "model/QuillmossModel.h"

#include "history/HistoryStore.h"
#include "records/AppDisplayName.h"
#include "records/AppLocale.h"
#include "records/UpdateSourceFacts.h"

#include <algorithm>

namespace quillmoss {

namespace {

// Sorts by a text taken once per record; records with equal texts keep their order.
template <typename Key>
QuillmossModel::Records sortedBy(QuillmossModel::Records records, const QCollator &collator, Key key)
{
    std::vector<std::pair<QString, AppRecord>> keyed;
    keyed.reserve(records.size());
    for (AppRecord &record : records)
        keyed.emplace_back(key(record), std::move(record));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    QuillmossModel::Records sorted;
    sorted.reserve(static_cast<qsizetype>(keyed.size()));
    for (auto &[name, record] : keyed)
        sorted.append(std::move(record));
    return sorted;
}

} // namespace

void QuillmossModel::connectAnswers()
{
    for (const auto input : {&QuillmossModel::recordsChanged, &QuillmossModel::updatedIDsChanged,
                             &QuillmossModel::ignoredIDsChanged, &QuillmossModel::skippedVersionsChanged}) {
        // Forgotten before anyone hears of the change, so that whoever asks finds the new list.
        connect(this, input, this, [this] { m_pendingUpdates.reset(); });
        connect(this, input, this, &QuillmossModel::pendingUpdatesChanged);
        connect(this, input, this, &QuillmossModel::statusSectionsChanged);
    }
    connect(this, &QuillmossModel::jobsChanged, this, &QuillmossModel::queueProgressChanged);
    connect(this, &QuillmossModel::jobsChanged, this, &QuillmossModel::isBusyChanged);
}

QLocale QuillmossModel::appLocale() const
{
    if (m_globalDefaults)
        return currentAppLocale(m_defaults, *m_globalDefaults);
    const QString code = m_defaults.stringValue(QStringLiteral("appLanguage")).value_or(QString());
    return code.isEmpty() ? QLocale::system() : QLocale(code);
}

QString QuillmossModel::displayName(const InstalledApp &app) const
{
    return quillmoss::displayName(app, appLocale().name());
}

QCollator QuillmossModel::appCollator(bool numeric) const
{
    // The C locale (a Linux session without a language) collates by code point and has no
    // numeric mode; a Mac always has a language, so sort as English does instead.
    QLocale locale = appLocale();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    return collator;
}

QuillmossModel::Records QuillmossModel::sortedByDisplayName(Records records) const
{
    return sortedBy(std::move(records), appCollator(true),
                    [this](const AppRecord &record) { return displayName(record.app); });
}

QuillmossModel::OptionalRecord QuillmossModel::firstSecurityUpdate() const
{
    for (const AppRecord &record : pendingUpdates()) {
        if (record.update->isSecurityFix)
            return record;
    }
    return std::nullopt;
}

QuillmossModel::Records QuillmossModel::otherPendingUpdates() const
{
    Records pending = pendingUpdates();
    if (const OptionalRecord first = firstSecurityUpdate())
        pending.removeIf([&](const AppRecord &record) { return record.id() == first->id(); });
    return pending;
}

QuillmossModel::AppStatus QuillmossModel::appStatus(const AppRecord &record) const
{
    if (m_ignoredIDs.contains(record.id()))
        return AppStatus::ignored;
    if (record.update && !record.app.isSetappManaged() && !m_updatedIDs.contains(record.id()) && !isSkipped(record))
        return AppStatus::behind;
    if (record.app.source == UpdateSource::selfUpdating)
        return AppStatus::updatesItself;
    // A skipped, just updated or Setapp update still marks the app as tracked.
    if (record.app.source == UpdateSource::unknown && !record.update)
        return AppStatus::notTracked;
    return AppStatus::upToDate;
}

QuillmossModel::StatusSections QuillmossModel::statusSections() const
{
    QMap<AppStatus, Records> groups;
    for (const AppRecord &record : m_records)
        groups[appStatus(record)].append(record);
    const QCollator collator = appCollator(false);
    StatusSections sections;
    for (const AppStatus status : allCases<AppStatus>()) {
        const auto group = groups.constFind(status);
        if (group != groups.constEnd())
            sections.append({status, sortedBy(*group, collator, [](const AppRecord &r) { return r.app.name; })});
    }
    return sections;
}

QuillmossModel::RowStatus QuillmossModel::rowStatus(const QString &id) const
{
    if (m_updatedIDs.contains(id))
        return RowStatus::updated;
    if (m_failed.hasEntry(id))
        return RowStatus::failed;
    for (const UpdateJob &job : m_jobs) {
        if (job.id != id)
            continue;
        switch (job.state) {
        case LoaderCellState::queued:
            return RowStatus::queued;
        case LoaderCellState::downloading:
            return RowStatus::downloading;
        case LoaderCellState::installing:
            return RowStatus::installing;
        case LoaderCellState::installed:
            return RowStatus::updated;
        }
    }
    return RowStatus::idle;
}

QuillmossModel::OptionalText QuillmossModel::lastFailureMessage(const QString &id) const
{
    if (!m_failed.hasEntry(id))
        return std::nullopt;
    // Only the newest entry counts: an update after the failure means the failure is over.
    for (const HistoryEntry &entry : m_history.entries()) {
        if (entry.kind != HistoryEntry::Kind::app || entry.itemID != id)
            continue;
        if (const auto *failed = std::get_if<HistoryEntry::Outcome::Failed>(&entry.outcome.value))
            return failed->reason;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<UpdateJob> QuillmossModel::activeJob() const
{
    for (const UpdateJob &job : m_jobs) {
        if (job.state == LoaderCellState::installing || job.state == LoaderCellState::downloading)
            return job;
    }
    return std::nullopt;
}

int QuillmossModel::finishedJobCount() const
{
    return static_cast<int>(std::count_if(
        m_jobs.cbegin(), m_jobs.cend(), [](const UpdateJob &job) { return job.state == LoaderCellState::installed; }));
}

double QuillmossModel::queueProgress() const
{
    if (m_jobs.isEmpty())
        return 0;
    double done = finishedJobCount();
    // Only the first job in progress counts in part, even when several run at once.
    if (const std::optional<UpdateJob> active = activeJob()) {
        if (active->state == LoaderCellState::installing)
            done += 0.9;
        else if (active->totalBytes > 0)
            done += 0.9 * std::min(1.0, static_cast<double>(active->receivedBytes) / active->totalBytes);
    }
    return std::min(1.0, done / m_jobs.size());
}

QStringList QuillmossModel::checkFailedIDs() const
{
    QStringList ids;
    for (const AppRecord &record : m_records) {
        if (record.checkFailed.value_or(false) && !m_ignoredIDs.contains(record.id()))
            ids.append(record.id());
    }
    return ids;
}

QuillmossModel::Records QuillmossModel::skippedRecords() const
{
    Records skipped;
    for (const AppRecord &record : m_records) {
        if (isSkipped(record))
            skipped.append(record);
    }
    return sortedBy(std::move(skipped), appCollator(false), [](const AppRecord &r) { return r.app.name; });
}

QuillmossModel::Records QuillmossModel::manualOnlyRecords() const
{
    Records manual;
    for (const AppRecord &record : m_records) {
        if (m_manualOnlyIDs.contains(record.id()))
            manual.append(record);
    }
    return sortedByDisplayName(std::move(manual));
}

QuillmossModel::Records QuillmossModel::automaticRecords() const
{
    Records automatic;
    if (m_autonomy == AutonomyLevel::nothing)
        return automatic;
    for (const AppRecord &record : m_records) {
        if (m_manualOnlyIDs.contains(record.id()) || m_ignoredIDs.contains(record.id()))
            continue;
        // A manual update has no source the pass could install from.
        const std::optional<UpdateSource> source =
            record.update ? (record.update->isManual() ? std::nullopt : std::optional(record.update->via))
                          : std::optional(record.app.source);
        if (source && UpdateSourceFacts::of(*source).automatic)
            automatic.append(record);
    }
    return sortedByDisplayName(std::move(automatic));
}

void QuillmossModel::reveal(const QStringList &ids)
{
    const IdSet wanted(ids.cbegin(), ids.cend());
    setPendingPage(SheetTab::Apps);
    setRevealedIDs(wanted);
    setRevealScrollID(std::nullopt);

    const QCollator collator = appCollator(false);
    const AppRecord *first = nullptr;
    QString firstName;
    for (const AppRecord &record : m_records) {
        if (!wanted.contains(record.id()))
            continue;
        const QString name = displayName(record.app);
        if (!first || collator.compare(name, firstName) < 0) {
            first = &record;
            firstName = name;
        }
    }
    if (first)
        setRevealScrollID(QStringLiteral("a:%1:%2").arg(rawValue(appStatus(*first)), first->id()));
}

} // namespace quillmoss
