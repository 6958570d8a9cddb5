#pragma once

#include "core/ProgressRelay.h"
#include "download/InstallJob.h"
#include "queue/CommittedInstalls.h"
#include "records/RecordEnums.h"

#include <QString>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>

namespace quillmoss {

class Clock;
class JobCells;
class QuillmossModel;

// Carries one job's download bytes and stages from the installer, on whatever thread it runs,
// to the job's row of the queue. Reports touch only the job's locked cells and two relays that
// keep the newest value, so a fast download never floods the main thread and never touches
// the model; the relays' receivers write the row on the model's thread.
class JobProgress
{
public:
    // (received, total); a total of 0 or less means the size is not known.
    using Bytes = std::pair<qint64, qint64>;
    using ByteRelay = ProgressRelay<Bytes>;
    using StageRelay = ProgressRelay<UpdateStage>;

    // The clock, the set and the model must outlive every callback handed out. Opens the job in
    // the set of committed installs.
    JobProgress(QuillmossModel &model, QString id, std::shared_ptr<JobCells> cells, CommittedInstalls &committed,
                const Clock &clock);

    // The install's two callbacks, bound to this job; callable from any thread.
    InstallJob::Progress progressCallback() const;
    InstallJob::Stage stageCallback() const;

    // Ends both relays and resumes once what was reported before has reached the row, so the
    // row is final when the job's result is applied. Nothing reported afterwards arrives.
    QCoro::Task<void> close();
    // Ends the job in the set of committed installs, so a stage the installer reports later no
    // longer marks the app; answers whether the install had passed its point of no return.
    bool closeInstall();

    static void reportDownloadProgress(qint64 received, qint64 total, JobCells &cells, const Clock &clock,
                                       ByteRelay &relay);
    static void reportInstallStage(UpdateStage stage, const QString &id, CommittedInstalls &committed,
                                   CommittedInstalls::Job job, JobCells &cells, const Clock &clock, StageRelay &relay);

    // The relays' receivers. A row removed meanwhile is skipped; later reports still arrive.
    static void followDownloadProgress(QuillmossModel &model, const QString &id, const Bytes &bytes);
    static void followInstallStages(QuillmossModel &model, const QString &id, UpdateStage stage);

private:
    QString m_id;
    std::shared_ptr<JobCells> m_cells;
    CommittedInstalls &m_committed;
    CommittedInstalls::Job m_job;
    const Clock &m_clock;
    std::shared_ptr<ByteRelay> m_bytes;
    std::shared_ptr<StageRelay> m_stages;
};

} // namespace quillmoss
