#include "support/ModelFixture.h"

#include "platform/PlistUserDefaults.h"

#include <QSignalSpy>
#include <QUuid>

namespace quillmoss::test {
namespace {

class ModelState : public ModelFixture
{};

AppRecord record(const QString &id, std::optional<UpdateSource> via = std::nullopt)
{
    AppRecord r;
    r.app.bundleIdentifier = id;
    r.app.name = id;
    r.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/%1.app").arg(id));
    r.app.shortVersion = QStringLiteral("1.0");
    if (via) {
        AvailableUpdate update;
        update.shortVersion = QStringLiteral("2.0");
        update.via = *via;
        r.update = update;
    }
    return r;
}

TEST_F(ModelState, SignalsFollowTheObservationRules)
{
    const auto model = makeModel();
    model->setIgnoredIDs({QStringLiteral("a"), QStringLiteral("b")});
    QSignalSpy ignored(model.get(), &QuillmossModel::ignoredIDsChanged);
    QSignalSpy records(model.get(), &QuillmossModel::recordsChanged);
    QSignalSpy phase(model.get(), &QuillmossModel::phaseChanged);
    QSignalSpy progress(model.get(), &QuillmossModel::scanProgressChanged);

    model->setIgnoredIDs({QStringLiteral("b"), QStringLiteral("a")});
    EXPECT_EQ(ignored.size(), 0);
    EXPECT_EQ(defaults.arrayValue(QStringLiteral("ignored"))->size(), 2); // written all the same

    model->setRecords(model->records());
    EXPECT_EQ(records.size(), 1);
    model->setScanProgress(model->scanProgress());
    EXPECT_EQ(progress.size(), 1);

    model->setPhase(QuillmossModel::Phase::firstScan);
    EXPECT_EQ(phase.size(), 0);
    model->setPhase(QuillmossModel::Phase::ready);
    EXPECT_EQ(phase.size(), 1);

    // An edit in place signals once.
    QSignalSpy failed(model.get(), &QuillmossModel::failedChanged);
    model->editFailed([](FailedReleases &memory) { memory.removeIDs({QStringLiteral("none")}); });
    EXPECT_EQ(failed.size(), 1);
}

// Records what the model answers while it is being built: the scheduler is asked for its
// activity in the middle of construction.
class ProbingScheduler final : public ActivityScheduler
{
public:
    std::unique_ptr<RepeatingActivity> schedule(RepeatingActivity::Parameters parameters,
                                                RepeatingActivity::Block block) override
    {
        seenDuringConstruction = QuillmossModel::current();
        return inner.schedule(std::move(parameters), std::move(block));
    }
    QuillmossModel *seenDuringConstruction = reinterpret_cast<QuillmossModel *>(1);
    FakeActivityScheduler inner;
};

TEST_F(ModelState, CurrentIsSetLast)
{
    ProbingScheduler probe;
    history = std::make_unique<HistoryStore>(folders, defaults, clock);
    auto model = std::make_unique<QuillmossModel>(environment(defaults, probe), ModelServices{});
    EXPECT_EQ(probe.seenDuringConstruction, nullptr);
    EXPECT_EQ(QuillmossModel::current(), model.get());
    model.reset();
    EXPECT_EQ(QuillmossModel::current(), nullptr);
}

TEST_F(ModelState, SchedulerFiresAForcedScanWithoutFreshCatalogues)
{
    const auto model = makeModel();
    ASSERT_NE(activities.live(), nullptr);
    EXPECT_EQ(activities.live()->parameters.identifier, QStringLiteral("com.tidalsparrow.quillmoss.scan"));
    EXPECT_EQ(activities.live()->parameters.interval, std::chrono::seconds(21600));
    // A scan that nobody forced would be skipped this soon after the last one.
    model->setRecords({record(QStringLiteral("a"))});
    model->setLastScan(clock.now());
    const auto results = activities.fire();
    drainEvents();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_FALSE(checks[0].freshCatalog);
    EXPECT_EQ(*results, std::vector{RepeatingActivity::Result::finished});
}

TEST_F(ModelState, AskingToShareResultsNeedsFiveUpdatesAndAWeekOfUse)
{
    defaults.setDate(QStringLiteral("firstUseDate"), clock.now().addDays(-8));
    const auto model = makeModel();
    auto entry = [this](HistoryEntry::Outcome outcome) {
        HistoryEntry e;
        e.id = QUuid::createUuid();
        e.date = Timestamp::fromDateTime(clock.now());
        e.outcome = std::move(outcome);
        return e;
    };
    QList<HistoryEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries.append(entry({HistoryEntry::Outcome::Updated{}}));
    entries.append(entry({HistoryEntry::Outcome::Installed{}}));
    history->setEntries(entries);
    EXPECT_FALSE(model->shouldAskToShareResults());

    entries.append(entry({HistoryEntry::Outcome::Updated{}}));
    history->setEntries(entries);
    EXPECT_TRUE(model->shouldAskToShareResults());

    model->setJobs({UpdateJob{QStringLiteral("a"), QStringLiteral("A"), 0, 0, LoaderCellState::downloading}});
    EXPECT_FALSE(model->shouldAskToShareResults());
    model->setJobs({});
    model->setShareUpdateResults(true);
    EXPECT_FALSE(model->shouldAskToShareResults());
    model->setShareUpdateResults(false);

    defaults.setDate(QStringLiteral("firstUseDate"), clock.now().addDays(-6));
    EXPECT_FALSE(model->shouldAskToShareResults());
}

TEST_F(ModelState, CancelAllAsksTheQueueForEachJobInOrder)
{
    const auto model = makeModel();
    model->cancelAllUpdates();
    EXPECT_TRUE(cancelled.isEmpty());

    model->setJobs({UpdateJob{QStringLiteral("a"), {}, 0, 0, LoaderCellState::installing},
                    UpdateJob{QStringLiteral("b"), {}, 0, 0, LoaderCellState::queued},
                    UpdateJob{QStringLiteral("c"), {}, 0, 0, LoaderCellState::downloading}});
    cancellable = {QStringLiteral("c"), QStringLiteral("b")};
    model->cancelAllUpdates();
    EXPECT_EQ(cancelled, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(ModelState, AppStoreOnlyUpdatesAreThoseTheAppCannotInstall)
{
    const auto model = makeModel();
    AppRecord store = record(QStringLiteral("store"), UpdateSource::macAppStore);
    AppRecord feed = record(QStringLiteral("feed"), UpdateSource::sparkle);
    model->setRecords({feed});
    EXPECT_FALSE(model->hasAppStoreOnlyUpdates());

    model->setRecords({feed, store});
    EXPECT_EQ(model->hasAppStoreOnlyUpdates(), !store.canUpdateInApp());

    // An ignored or skipped App Store update is not pending.
    model->setIgnoredIDs({QStringLiteral("store")});
    EXPECT_FALSE(model->hasAppStoreOnlyUpdates());
}

struct SkipCase {
    const char *stored;
    const char *shortVersion;
    std::optional<const char *> build;
    bool skipped;
};

TEST_F(ModelState, SkippedVersionsMatchTheReleaseKeyOrTheShortVersion)
{
    const auto model = makeModel();
    const SkipCase cases[] = {
        {"3.0", "3.0", "1", true},           {"3.0", "3.0", "2", true},           {"3.0", "3.0", std::nullopt, true},
        {"3.0|1", "3.0", "2", false},        {"3.0|", "3.0", std::nullopt, true}, {"3.0|1", "3.0", "1", true},
        {"3.1", "3.0", std::nullopt, false},
    };
    for (const SkipCase &c : cases) {
        AppRecord r = record(QStringLiteral("a"), UpdateSource::sparkle);
        r.update->shortVersion = QString::fromLatin1(c.shortVersion);
        if (c.build)
            r.update->buildVersion = QString::fromLatin1(*c.build);
        model->setSkippedVersions({{QStringLiteral("a"), QString::fromLatin1(c.stored)}});
        EXPECT_EQ(model->isSkipped(r), c.skipped) << c.stored << " vs " << c.shortVersion;
        model->setRecords({r});
        EXPECT_EQ(model->pendingUpdates().size(), c.skipped ? 0 : 1) << c.stored;
    }
}

TEST_F(ModelState, MemoriesAreWrittenOnEveryAssignmentWithOnlyTheirMembers)
{
    const auto model = makeModel();
    FailedReleases memory;
    FailedReleases::Entry entry;
    entry.key = QStringLiteral("2.0|");
    entry.at = Timestamp{700000000.5};
    memory.entries.insert(QStringLiteral("a"), entry);
    model->setFailed(memory);
    EXPECT_EQ(defaults.dataValue(QStringLiteral("failedReleases")),
              QByteArray(R"({"a":{"at":700000000.5,"key":"2.0|"}})"));

    defaults.remove(QStringLiteral("failedReleases"));
    QSignalSpy changed(model.get(), &QuillmossModel::failedChanged);
    model->setFailed(memory);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(defaults.dataValue(QStringLiteral("failedReleases")));

    // A memory JSON cannot hold keeps what is stored.
    const auto stored = defaults.dataValue(QStringLiteral("failedReleases"));
    model->editFailed([](FailedReleases &m) { m.entries[QStringLiteral("b")].retryAfter = qInf(); });
    EXPECT_EQ(defaults.dataValue(QStringLiteral("failedReleases")), stored);
    EXPECT_TRUE(model->failed().entries.contains(QStringLiteral("b")));
}

TEST_F(ModelState, ReportedFailuresReadBackTheSameInstantInANewModel)
{
    const QString folder = folders.preferences(UserFolders::Create::Yes);
    const Timestamp reported{754321098.123456};
    {
        auto stored = PlistUserDefaults::open(folder, UserDefaults::standardDomain());
        history = std::make_unique<HistoryStore>(folders, *stored, clock);
        QuillmossModel model(environment(*stored, activities), {});
        model.reportedFailures.entries.insert(QStringLiteral("k"), reported);
        model.saveReportedFailures();
        history.reset();
    }
    auto reopened = PlistUserDefaults::open(folder, UserDefaults::standardDomain());
    history = std::make_unique<HistoryStore>(folders, *reopened, clock);
    QuillmossModel model(environment(*reopened, activities), {});
    EXPECT_EQ(model.reportedFailures.entries.value(QStringLiteral("k")), reported);
}

TEST_F(ModelState, OnlyAnHttpsManualPageOfAFailureOpens)
{
    const auto model = makeModel();
    FailedReleases memory;
    FailedReleases::Entry plain;
    memory.entries.insert(QStringLiteral("plain"), plain);
    FailedReleases::Entry web;
    web.manualURL = QUrl(QStringLiteral("https://example.com/get"));
    memory.entries.insert(QStringLiteral("web"), web);
    FailedReleases::Entry local;
    local.manualURL = QUrl(QStringLiteral("file:///etc/passwd"));
    memory.entries.insert(QStringLiteral("local"), local);
    model->setFailed(memory);
    urlOpener.opens = {QStringLiteral("https://example.com/get")};

    for (const char *id : {"none", "plain", "local", "web"})
        QCoro::waitFor(model->openFailedManualURL(QString::fromLatin1(id)));
    EXPECT_EQ(urlOpener.asked, QStringList{QStringLiteral("https://example.com/get")});
    EXPECT_EQ(model->failedManualURL(QStringLiteral("web")), web.manualURL);
    EXPECT_FALSE(model->failedManualURL(QStringLiteral("plain")));
}

} // namespace
} // namespace quillmoss::test
