#pragma once

#include "download/DownloadLedger.h"
#include "download/UpdateSpace.h"
#include "installer/AskpassSession.h"
#include "queue/JobOutcome.h"
#include "queue/JobResultApply.h"
#include "queue/UpdateQueue.h"
#include "records/SettingsEnums.h"
#include "support/AppBundleBuilder.h"
#include "support/ModelFixture.h"
#include "support/ScriptedInstaller.h"

#include <QDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace quillmoss::test {

inline constexpr std::uint64_t eightGiB = 8589934592;
inline constexpr std::uint64_t sixteenGiB = 17179869184;

// A real model, scanner, result building and applying behind the queue, real bundles in the
// test's /Applications, and the installs played by a script on the fake clock. The bundle
// probe answers that App Management is in the way: only a failure that blames it asks.
class InstallRunTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        makeQueue(sixteenGiB);
    }

    void TearDown() override
    {
        // Nothing of a run may outlive the parts it runs on.
        if (queue && model->installTask())
            ADD_FAILURE() << "an install run was still going";
        settle();
    }

    // A fresh model and queue on a Mac with `memory` bytes.
    void makeQueue(std::uint64_t memory)
    {
        queue.reset();
        apply.reset();
        outcome.reset();
        model = makeModel();
        outcome = std::make_unique<JobOutcome>(
            *model, scanner, ledger, SystemPaths::fromEnvironment(),
            [](QUrl) -> QCoro::Task<BundleAccess> { co_return BundleAccess::blockedByAppManagement; });
        apply = std::make_unique<JobResultApply>(
            *model, JobResultApply::Services{.history = *history,
                                             .space = space,
                                             .clock = clock,
                                             .reportResult = {},
                                             .requestPermissionRecovery = [this] { ++permissionRequests; }});
        queue = std::make_unique<UpdateQueue>(*model, installer, scanner, clock,
                                              UpdateQueue::RunParts{.defaults = defaults,
                                                                    .physicalMemory = memory,
                                                                    .outcome = *outcome,
                                                                    .apply = *apply,
                                                                    .ledger = ledger});
        QObject::connect(model.get(), &QuillmossModel::jobsChanged, model.get(), [this] { noteStarts(); });
        started.clear();
        mostActive = 0;
    }

    // `name`.app 1.0 in /Applications, freshly built, offering 2.0 through `via`.
    AppRecord app(const QString &name, UpdateSource via = UpdateSource::sparkle)
    {
        const QString folder = systemRoot() + QStringLiteral("/Applications");
        QDir(folder + u'/' + name + QStringLiteral(".app")).removeRecursively();
        const QString bundle = AppBundleBuilder(name)
                                   .identifier(QStringLiteral("com.example.") + name)
                                   .shortVersion(QStringLiteral("1.0"))
                                   .build(folder);
        AppRecord record = makeRecord(QStringLiteral("com.example.") + name, QStringLiteral("2.0"), via, name);
        record.app.path = QUrl::fromLocalFile(bundle);
        if (const std::optional<InstalledApp> read = scanner.readApp(record.app.path, false))
            record.app = *read;
        else
            ADD_FAILURE() << "the bundle of " << name.toStdString() << " could not be read";
        if (via == UpdateSource::homebrew)
            record.update->homebrewToken = name.toLower();
        return record;
    }

    // The scan's records, also those later rescans find, with a queued row for each of `queued`.
    void list(const QList<AppRecord> &records, const QList<AppRecord> &queued)
    {
        QuillmossModel::RecordMap byID;
        for (const AppRecord &record : records)
            byID.insert(record.id(), record);
        model->setRecords(records);
        model->setRecordsByID(byID);
        checkRecords = records;
        ScanSummary summary;
        summary.totalScanned = records.size();
        model->setSummary(summary);
        for (const AppRecord &record : queued)
            enqueue(record.id(), record.app.name);
    }

    void enqueue(const QString &id, const QString &name)
    {
        model->setJobs(model->jobs() + QuillmossModel::Jobs{UpdateJob{id, name, 60000000, 0, LoaderCellState::queued}});
    }

    void setWidth(ConcurrentUpdates width)
    {
        defaults.setString(QString::fromUtf16(ConcurrentUpdatesSetting::key), rawValue(width));
    }

    // Starts the run as the update requests do: a new password session and the run's task.
    void startRun()
    {
        session = std::make_shared<AskpassSession>([this](QString, bool, CancelToken) -> QCoro::Task<SecretPointer> {
            ++prompts;
            co_return SecretPointer();
        });
        model->setAskpassSession(session);
        UpdateQueue *running = queue.get();
        std::shared_ptr<AskpassSession> given = session;
        model->setInstallTask(TaskHandle::start([running, given](CancelToken) { return running->drainQueue(given); }));
        settle();
    }

    bool running() const { return bool(model->installTask()); }

    // Lets what the last step woke run to its next wait: bundle reads, rescans and relays.
    static void settle()
    {
        for (int round = 0; round < 12; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            drainEvents();
        }
    }

    // Moves the clock a second at a time until `done`, for at most `limit`; answers `done`.
    bool runUntil(const std::function<bool()> &done, std::chrono::seconds limit = std::chrono::seconds(600))
    {
        for (auto passed = std::chrono::seconds(0); passed < limit && !done(); passed += std::chrono::seconds(1)) {
            clock.advance(std::chrono::seconds(1));
            settle();
        }
        return done();
    }

    std::optional<UpdateJob> row(const QString &id) const
    {
        for (const UpdateJob &job : model->jobs()) {
            if (job.id == id)
                return job;
        }
        return std::nullopt;
    }

    bool updatedInHistory(const QString &id) const
    {
        const QList<HistoryEntry> entries = entriesFor(id);
        return entries.size() == 1
               && std::holds_alternative<HistoryEntry::Outcome::Updated>(entries.front().outcome.value);
    }

    // Each row's first start, in order, with what the queue and the scans looked like then.
    struct Start {
        QString id;
        QuillmossModel::Jobs jobs;
        std::size_t scans;
    };

    void noteStarts()
    {
        int active = 0;
        for (const UpdateJob &job : model->jobs()) {
            if (job.state == LoaderCellState::downloading || job.state == LoaderCellState::installing)
                ++active;
            const bool seen =
                std::any_of(started.cbegin(), started.cend(), [&](const Start &start) { return start.id == job.id; });
            if (job.state == LoaderCellState::downloading && !seen)
                started.push_back({job.id, model->jobs(), checks.size()});
        }
        mostActive = std::max(mostActive, active);
    }

    QStringList startOrder() const
    {
        QStringList ids;
        for (const Start &start : started)
            ids.append(start.id);
        return ids;
    }

    UpdateSpace space;
    DownloadLedger ledger;
    ScriptedInstaller installer{clock, scanner};
    std::unique_ptr<QuillmossModel> model;
    std::unique_ptr<JobOutcome> outcome;
    std::unique_ptr<JobResultApply> apply;
    std::unique_ptr<UpdateQueue> queue;
    std::shared_ptr<AskpassSession> session;
    int prompts = 0;
    int permissionRequests = 0;
    std::vector<Start> started;
    int mostActive = 0;
};

} // namespace quillmoss::test
