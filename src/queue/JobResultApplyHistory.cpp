/*
 * Builds the history entry of a finished job, and the journal record for one about to install.
 * appEntry fills the fields both share from the app's record; recordJobHistory then adds outcome,
 * verification and note, stores the entry and, if the user shares results, hands it to report.
 * historyNote takes the app's pending notes out of two tables and joins those that apply. The
 * record must still describe the old version when this runs, since the entry's starting version
 * comes from it.
 */
#include "backups/BeforeUpdateOutcomes.h"
#include "backups/DataEstimate.h"
#include "core/Clock.h"
#include "core/Timestamp.h"
#include "download/UpdateSpace.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "queue/JobResultApply.h"
#include "records/AppLocale.h"
#include "records/ByteCountText.h"
#include "records/UpdateSourceFacts.h"
#include "records/VersionDisplay.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUuid>

#include <utility>
#include <variant>

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

bool isUpdated(const HistoryEntry::Outcome &outcome)
{
    return std::holds_alternative<HistoryEntry::Outcome::Updated>(outcome.value);
}

// The version the entry names as reached: what landed when something did, else what was offered.
QString targetVersion(const AppRecord &record, const std::optional<InstalledApp> &installed)
{
    if (installed)
        return displayVersion(installed->shortVersion, installed->buildVersion);
    if (record.update)
        return displayVersion(record.update->shortVersion, record.update->buildVersion);
    return record.updateVersionText();
}

} // namespace

void JobResultApply::recordJobHistory(const QString &id, const HistoryEntry::Outcome &outcome,
                                      const std::optional<InstalledApp> &installed,
                                      const std::optional<UpdateVerification> &verification,
                                      const std::optional<QString> &source, const std::optional<QString> &reason,
                                      const std::optional<QString> &detail, const std::optional<QUuid> &entryID)
{
    // Without a record there is no name or version to write; the pending notes stay for a
    // later job of the same app.
    if (!m_model.recordsByID().contains(id))
        return;
    const AppRecord record = m_model.recordsByID().value(id);

    // Built before the trigger is removed below, because appEntry reads it; afterwards the entry
    // would fall back to Trigger::you.
    HistoryEntry entry = appEntry(id, record, installed, source);
    // Replaces the fresh id with the one written ahead in the journal, so that applyJobResult
    // settles the journal under the same id this entry carries.
    if (entryID)
        entry.id = *entryID;
    QuillmossModel::TriggerMap triggers = m_model.triggers();
    triggers.remove(id);
    m_model.setTriggers(triggers);
    entry.outcome = outcome;
    entry.verification = verification;
    entry.note = historyNote(id, outcome);
    m_services.history.record(entry);

    if (m_model.shareUpdateResults())
        report(entry, record, reason, detail);
}

// The outcome says Updated before the install has ended, because the record is meant to be written
// only once the install can no longer turn back. No installed app is known yet, so the target is
// the offered version.
std::optional<InstallJournal::Record> JobResultApply::journalRecord(const QString &id) const
{
    if (!m_model.recordsByID().contains(id))
        return std::nullopt;
    const AppRecord record = m_model.recordsByID().value(id);
    if (!record.update)
        return std::nullopt;
    InstallJournal::Record ahead;
    ahead.entry = appEntry(id, record, std::nullopt, std::nullopt);
    ahead.entry.outcome = HistoryEntry::Outcome{HistoryEntry::Outcome::Updated{}};
    // The version and build are kept apart here, while the entry's own starting version is already
    // a single display text.
    ahead.fromVersion = record.app.shortVersion;
    ahead.fromBuild = record.app.buildVersion;
    return ahead;
}

InstallJournal &JobResultApply::journal()
{
    return m_services.history.journal();
}

HistoryEntry JobResultApply::appEntry(const QString &id, const AppRecord &record,
                                      const std::optional<InstalledApp> &installed,
                                      const std::optional<QString> &source) const
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = Timestamp::fromDateTime(m_services.clock.now());
    entry.kind = HistoryEntry::Kind::app;
    entry.itemID = id;
    entry.name = m_model.displayName(record.app);
    entry.from = displayVersion(record.app.shortVersion, record.app.buildVersion);
    entry.to = targetVersion(record, installed);
    // Falls back in steps: the caller's text, then the source of the offer, then the app's own
    // source.
    entry.source =
        source.value_or(UpdateSourceFacts::of(record.update ? record.update->via : record.app.source).labelText());
    entry.trigger = m_model.triggers().value(id, HistoryEntry::Trigger::you);
    entry.appPath = record.app.path;
    return entry;
}

std::optional<QString> JobResultApply::historyNote(const QString &id, const HistoryEntry::Outcome &outcome)
{
    const QLocale locale = m_model.appLocale();
    // Both tables lose the app's entry whatever happened, so a stale note never reaches a
    // later update of the same app. One table at a time: neither lock is held with the other.
    std::optional<QString> dataNote;
    if (const std::optional<DataBackup::Outcome> snapshot = DataBackup::takeBeforeUpdateOutcome(id))
        dataNote = updateDataNote(*snapshot, outcome, locale);
    std::optional<QString> spaceNote;
    const std::optional<UpdateSpace::BackupSkip> skip = m_services.space.takeBackupSkip(id);
    // The note has already been taken, so these conditions decide only whether it is shown: a
    // failed update or a switched-off setting uses it up silently.
    if (skip && isUpdated(outcome) && m_model.keepPreviousVersion())
        spaceNote = skip->message(locale);

    QStringList notes;
    // The space note comes before the data note; when neither applies, the entry gets no note
    // rather than an empty one.
    for (const std::optional<QString> &note : {spaceNote, dataNote}) {
        if (note)
            notes.append(*note);
    }
    if (notes.isEmpty())
        return std::nullopt;
    return joinSentences(notes, locale);
}

void JobResultApply::report(const HistoryEntry &entry, const AppRecord &record, const std::optional<QString> &reason,
                            const std::optional<QString> &detail)
{
    if (!m_services.reportResult)
        return;
    // Only failures are filtered; an update goes straight to the callback. The release text joins
    // version and build: 2.1 with build 340 gives "2.1|340", 2.1 without a build gives "2.1|", and
    // a record without an offer gives none.
    if (std::holds_alternative<HistoryEntry::Outcome::Failed>(entry.outcome.value)) {
        // The same failure of the same release is reported once, so a retry loop sends nothing new.
        const std::optional<QString> release =
            record.update
                ? std::optional(record.update->shortVersion + u'|' + record.update->buildVersion.value_or(QString()))
                : std::nullopt;
        const bool fresh = m_model.reportedFailures.shouldReport(entry.itemID, release, reason, detail,
                                                                 Timestamp::fromDateTime(m_services.clock.now()));
        // Comes before the early return, so the save happens for a repeated failure as well.
        m_model.saveReportedFailures();
        if (!fresh)
            return;
    }
    m_services.reportResult(entry, reason, detail);
}

std::optional<QString> JobResultApply::updateDataNote(const DataBackup::Outcome &snapshot,
                                                      const HistoryEntry::Outcome &outcome, const QLocale &locale)
{
    if (!isUpdated(outcome))
        return std::nullopt;
    // There is no default label, so a compiler can warn when a new case is added. The cases that
    // are no problem break out to the empty return below.
    switch (snapshot.value) {
    case DataBackup::OutcomeCase::tooLarge:
        // The first figure is this snapshot's size and the second the fixed limit per app, both
        // written for the given locale.
        return translated("Data not backed up: %1, over the %2 limit.")
            .arg(fileByteCount(snapshot.bytes, locale), fileByteCount(DataBackup::perAppLimit, locale));
    case DataBackup::OutcomeCase::appOpen:
        return translated("Data not backed up: the app was open again.");
    case DataBackup::OutcomeCase::lowSpace:
        return translated("Data not backed up: macOS had no spare space for it right now.");
    case DataBackup::OutcomeCase::driveMissing:
        return translated("Data not backed up: the backup drive isn’t connected.");
    case DataBackup::OutcomeCase::failed:
        return translated("Data not backed up: a file couldn’t be copied.");
    case DataBackup::OutcomeCase::saved:
    case DataBackup::OutcomeCase::unchanged:
    case DataBackup::OutcomeCase::nothing:
        break;
    }
    return std::nullopt;
}

} // namespace quillmoss
