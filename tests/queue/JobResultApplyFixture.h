#pragma once

#include "backups/BeforeUpdateOutcomes.h"
#include "download/UpdateSpace.h"
#include "queue/JobResultApply.h"
#include "records/QueueRows.h"
#include "support/ModelFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace quillmoss::test {

// One call of the report sender.
struct Report {
    HistoryEntry entry;
    std::optional<QString> reason;
    std::optional<QString> detail;
};

// A real model, history store, settings and update space behind the applier; only the
// report's sender is a recorder, since it belongs to another part of the queue.
class JobResultApplyTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        model = makeModel();
        apply = std::make_unique<JobResultApply>(
            *model,
            JobResultApply::Services{
                .history = *history,
                .space = space,
                .clock = clock,
                .reportResult =
                    [this](const HistoryEntry &entry, std::optional<QString> reason, std::optional<QString> detail) {
                        reports.push_back({entry, reason, detail});
                    },
                .requestPermissionRecovery = [this] { ++permissionRequests; },
            });
    }

    void TearDown() override
    {
        // The snapshot table is the process's: leave nothing for the next test.
        for (const QString &id : DataBackup::beforeUpdateOutcomes().keys())
            DataBackup::takeBeforeUpdateOutcome(id);
    }

    // Lists the records and queues a job for each, as an install run finds them.
    void list(const QList<AppRecord> &records)
    {
        QuillmossModel::RecordMap byID;
        QuillmossModel::Jobs jobs;
        for (const AppRecord &record : records) {
            byID.insert(record.id(), record);
            jobs.append(UpdateJob{record.id(), record.app.name, 500, 120, LoaderCellState::installing});
        }
        model->setRecords(records);
        model->setRecordsByID(byID);
        model->setJobs(jobs);
        ScanSummary summary;
        summary.totalScanned = records.size();
        model->setSummary(summary);
    }

    static JobResult result(const QString &id, JobResult::Outcome outcome, std::optional<QString> reason = {},
                            std::optional<QString> detail = {})
    {
        JobResult r;
        r.id = id;
        r.appName = id + QStringLiteral(" App");
        r.outcome = std::move(outcome);
        r.failureReason = std::move(reason);
        r.failureDetail = std::move(detail);
        return r;
    }

    static InstalledApp landed(const AppRecord &record, const QString &version)
    {
        InstalledApp app = record.app;
        app.shortVersion = version;
        return app;
    }

    bool hasJob(const QString &id) const
    {
        return std::any_of(model->jobs().cbegin(), model->jobs().cend(),
                           [&](const UpdateJob &job) { return job.id == id; });
    }

    UpdateSpace space;
    std::unique_ptr<QuillmossModel> model;
    std::unique_ptr<JobResultApply> apply;
    std::vector<Report> reports;
    int permissionRequests = 0;
};

} // namespace quillmoss::test
