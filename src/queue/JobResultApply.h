#pragma once

#include "backups/DataOutcome.h"
#include "download/UpdateVerification.h"
#include "history/HistoryEntry.h"
#include "history/InstallJournal.h"
#include "queue/JobResult.h"
#include "records/AppRecord.h"
#include "records/InstalledApp.h"

#include <QLocale>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quillmoss {

class Clock;
class HistoryStore;
class QuillmossModel;
class UpdateSpace;

// Turns each finished job's result into what the rest of the program sees: the queue's row,
// the app's record, the release memories, the batch lists of the completion notice, notices
// and error texts, and for successes and failures one history entry and the opt-in report.
// Main thread only, like the model it writes.
class JobResultApply
{
public:
    // Sends the opt-in report of a recorded entry with its failure codes.
    using ReportResult =
        std::function<void(const HistoryEntry &entry, std::optional<QString> reason, std::optional<QString> detail)>;

    struct Services {
        HistoryStore &history;
        // Where a direct install noted why the previous version was not kept.
        UpdateSpace &space;
        const Clock &clock;
        // Called only while the user shares update results.
        ReportResult reportResult;
        // Asks for the App Management permission help.
        std::function<void()> requestPermissionRecovery;
    };

    // `model` and everything in `services` must outlive this object.
    JobResultApply(QuillmossModel &model, Services services);

    // Answers 1 when the app was updated (by the job or by its own updater), else 0: the install
    // run adds the answers up as the number of apps it updated.
    int applyJobResult(const JobResult &result);

    // Writes at most one history entry, and only for an app that still has a record; takes the
    // app's pending notes on its data snapshot and on its kept copy either way. The entry takes
    // `entryID` when given.
    void recordJobHistory(const QString &id, const HistoryEntry::Outcome &outcome,
                          const std::optional<InstalledApp> &installed,
                          const std::optional<UpdateVerification> &verification, const std::optional<QString> &source,
                          const std::optional<QString> &reason, const std::optional<QString> &detail,
                          const std::optional<QUuid> &entryID = std::nullopt);

    // The journal record of the app's update as it stands before its install (a fresh entry
    // id, the offered version), written ahead once the install passes its point of no return;
    // nothing for an app without a record or an offer.
    std::optional<InstallJournal::Record> journalRecord(const QString &id) const;
    InstallJournal &journal();

    // The history note on a data snapshot that did not happen before an update, in `locale`;
    // nothing for any outcome but an update, and for snapshots that are no problem.
    static std::optional<QString> updateDataNote(const DataBackup::Outcome &snapshot,
                                                 const HistoryEntry::Outcome &outcome, const QLocale &locale);

    // Every check passed; a check that could not be made does not count against it.
    static bool isFullyVerified(const UpdateVerification &verification);

private:
    int applyFailed(const JobResult &result, const QString &message);
    void applyAlreadyCurrent(const JobResult &result, const InstalledApp &app);
    void applySeparateApp(const JobResult &result, const std::optional<QUrl> &link);
    void applySameAsInstalled(const JobResult &result, const InstalledApp &app);
    void applyMissing(const JobResult &result);
    void applyNeedsPermission(const JobResult &result);
    void applyCancelled(const JobResult &result);
    void applyDeferred(const JobResult &result);
    int applyUpdated(const JobResult &result, const InstalledApp &app,
                     const std::optional<UpdateVerification> &verification, bool byItself);

    void removeJob(const QString &id);
    void dropTrigger(const QString &id);
    void forgetFailure(const QString &id);
    // The app's record, with its place in `records`, when both exist.
    std::optional<std::pair<qsizetype, AppRecord>> listedRecord(const QString &id) const;
    void replaceRecord(qsizetype index, const AppRecord &record);
    HistoryEntry appEntry(const QString &id, const AppRecord &record, const std::optional<InstalledApp> &installed,
                          const std::optional<QString> &source) const;
    std::optional<QString> historyNote(const QString &id, const HistoryEntry::Outcome &outcome);
    void report(const HistoryEntry &entry, const AppRecord &record, const std::optional<QString> &reason,
                const std::optional<QString> &detail);

    QuillmossModel &m_model;
    Services m_services;
};

} // namespace quillmoss
