#include "support/ModelFixture.h"

#include <QSignalSpy>

namespace quillmoss::test {
namespace {

class ModelLists : public ModelFixture
{
protected:
    static void runUndo(const QuillmossModel &model)
    {
        ASSERT_TRUE(model.completionUndo());
        QCoro::waitFor(model.completionUndo()());
    }
    IdSet storedIDs(const QString &key) const { return SettingForms::idSet(defaults, key); }
};

TEST_F(ModelLists, IgnoringAddsOnlyNewIdsAndUndoRemovesExactlyThose)
{
    const auto model = makeModel();
    model->setIgnoredIDs({QStringLiteral("old")});
    model->setRecords(
        {makeRecord(QStringLiteral("a"), QStringLiteral("2.0"), UpdateSource::sparkle, QStringLiteral("Alpha")),
         makeRecord(QStringLiteral("old"))});

    model->ignoreApps({QStringLiteral("old"), QStringLiteral("a"), QStringLiteral("ghost")});
    const IdSet afterIgnore{QStringLiteral("old"), QStringLiteral("a"), QStringLiteral("ghost")};
    EXPECT_EQ(model->ignoredIDs(), afterIgnore);
    EXPECT_EQ(storedIDs(QStringLiteral("ignored")), afterIgnore);
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Ignored Alpha."));
    EXPECT_EQ(model->completionIcons(), QuillmossModel::UrlList{model->records().first().app.path});

    // Changes made meanwhile stay; the undo takes back only what the action added.
    model->addIgnored({QStringLiteral("later")});
    runUndo(*model);
    const IdSet afterUndo{QStringLiteral("old"), QStringLiteral("later")};
    EXPECT_EQ(model->ignoredIDs(), afterUndo);
    EXPECT_EQ(storedIDs(QStringLiteral("ignored")), afterUndo);
}

TEST_F(ModelLists, IgnoringOnlyIgnoredAppsChangesNothingAndShowsNothing)
{
    const auto model = makeModel();
    model->setIgnoredIDs({QStringLiteral("a")});
    defaults.remove(QStringLiteral("ignored"));
    QSignalSpy changed(model.get(), &QuillmossModel::ignoredIDsChanged);
    model->ignoreApps({QStringLiteral("a")});
    model->ignoreApps({});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(model->completionNotice());
    EXPECT_FALSE(defaults.value(QStringLiteral("ignored")));
}

TEST_F(ModelLists, IgnoringSeveralAppsCountsTheRecordsFoundAndShowsThemByName)
{
    const auto model = makeModel();
    model->setRecords({makeRecord(QStringLiteral("z"), {}, UpdateSource::sparkle, QStringLiteral("App 10")),
                       makeRecord(QStringLiteral("y"), {}, UpdateSource::sparkle, QStringLiteral("App 9"))});
    model->ignoreApps({QStringLiteral("z"), QStringLiteral("y")});
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Ignored 2 apps."));
    EXPECT_EQ(model->completionIcons(),
              (QuillmossModel::UrlList{model->records()[1].app.path, model->records()[0].app.path}));

    model->ignoreApps({QStringLiteral("ghost"), QStringLiteral("phantom")});
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Ignored 0 apps."));
    EXPECT_TRUE(model->completionIcons().isEmpty());
}

TEST_F(ModelLists, EveryListOperationWritesTheWholeList)
{
    const auto model = makeModel();
    const QString manualKey = QStringLiteral("manualOnlyApps");
    const QString skippedKey = QStringLiteral("skippedVersions");

    // Taking out an id that is not there still rewrites the list.
    model->toggleManualOnly(true, QStringLiteral("absent"));
    EXPECT_EQ(defaults.arrayValue(manualKey), PropertyValue::Array{});
    model->toggleManualOnly(false, QStringLiteral("m"));
    EXPECT_EQ(storedIDs(manualKey), IdSet{QStringLiteral("m")});
    model->mergeManualOnlyAndIgnored({QStringLiteral("n")}, {QStringLiteral("i"), QStringLiteral("j")});
    EXPECT_EQ(storedIDs(manualKey), (IdSet{QStringLiteral("m"), QStringLiteral("n")}));
    EXPECT_EQ(storedIDs(QStringLiteral("ignored")), (IdSet{QStringLiteral("i"), QStringLiteral("j")}));
    model->unignore(QStringLiteral("i"));
    model->removeIgnored({QStringLiteral("j")});
    EXPECT_EQ(storedIDs(QStringLiteral("ignored")), IdSet{});

    // A record without an update has nothing to skip: nothing is written.
    model->skipVersion(makeRecord(QStringLiteral("current")));
    EXPECT_FALSE(defaults.value(skippedKey));
    AppRecord built = makeRecord(QStringLiteral("built"), QStringLiteral("2.1"));
    built.update->buildVersion = QStringLiteral("2104");
    model->skipVersion(built);
    model->skipVersion(makeRecord(QStringLiteral("bare"), QStringLiteral("3.0")));
    const TextMap skipped{{QStringLiteral("built"), QStringLiteral("2.1|2104")},
                          {QStringLiteral("bare"), QStringLiteral("3.0|")}};
    EXPECT_EQ(model->skippedVersions(), skipped);
    EXPECT_EQ(SettingForms::textMap(defaults, skippedKey), skipped);
    model->unskipVersion(QStringLiteral("bare"));
    EXPECT_EQ(SettingForms::textMap(defaults, skippedKey),
              (TextMap{{QStringLiteral("built"), QStringLiteral("2.1|2104")}}));
}

TEST_F(ModelLists, StoppingTheWaitForAReturnTellsTheStoreFirst)
{
    const auto model = makeModel();
    model->setWaitingReturnIDs({QStringLiteral("back"), QStringLiteral("other")});
    QStringList handled;
    QObject::connect(model.get(), &QuillmossModel::returnHandled, [&](const QString &id) {
        EXPECT_TRUE(model->waitingReturnIDs().contains(id));
        handled.append(id);
    });
    model->stopWaitingForReturn(QStringLiteral("back"));
    EXPECT_EQ(handled, QStringList{QStringLiteral("back")});
    EXPECT_EQ(model->waitingReturnIDs(), IdSet{QStringLiteral("other")});
}

TEST_F(ModelLists, TheImportIsOfferedOnlyWithSomethingNewToBringOver)
{
    const auto model = makeModel();
    const PropertyValue::Dictionary settings{{QStringLiteral("IgnoreApps"), PropertyValue(PropertyValue::Array{})}};
    MacUpdaterImport::Plan plan;
    plan.ignore = {QStringLiteral("new"), QStringLiteral("ignored")};
    plan.skip = {{QStringLiteral("same"), QStringLiteral("2.0")},
                 {QStringLiteral("ignored"), QStringLiteral("5.0")},
                 {QStringLiteral("other"), QStringLiteral("4.0")}};
    macUpdaterSettings = settings;
    macUpdaterPlan = plan;
    model->setIgnoredIDs({QStringLiteral("ignored")});
    model->setSkippedVersions(
        {{QStringLiteral("same"), QStringLiteral("2.0")}, {QStringLiteral("other"), QStringLiteral("3.0")}});

    // No apps scanned yet: no offer, and the other updater's settings are not even read.
    model->offerMacUpdaterImport();
    EXPECT_FALSE(model->macUpdaterOffer());
    EXPECT_TRUE(plannedFor.empty());

    const AppRecord app = makeRecord(QStringLiteral("new"), std::nullopt, UpdateSource::sparkle, QStringLiteral("New"));
    model->setRecords({app});
    model->offerMacUpdaterImport();
    // Already ignored apps and skips already made are left out.
    MacUpdaterImport::Plan expected;
    expected.ignore = {QStringLiteral("new")};
    expected.skip = {{QStringLiteral("other"), QStringLiteral("4.0")}};
    EXPECT_EQ(model->macUpdaterOffer(), expected);
    ASSERT_EQ(plannedFor.size(), 1u);
    EXPECT_EQ(plannedFor[0].settings, settings);
    EXPECT_EQ(plannedFor[0].apps, (QList<MacUpdaterImport::InstalledApp>{
                                      {QStringLiteral("new"), app.app.path.toLocalFile(), QStringLiteral("New")}}));
    EXPECT_EQ(plannedFor[0].now, clock.now());

    const struct {
        const char *name;
        std::function<void()> arrange;
    } withoutOffer[] = {
        {"nothing new",
         [&] {
             macUpdaterPlan = {{QStringLiteral("ignored")}, {{QStringLiteral("same"), QStringLiteral("2.0")}}};
         }},
        {"no settings", [&] { macUpdaterSettings.reset(); }},
        {"already answered", [&] { defaults.setBool(QStringLiteral("macUpdaterImportAsked"), true); }},
    };
    for (const auto &c : withoutOffer) {
        macUpdaterSettings = settings;
        macUpdaterPlan = plan;
        defaults.remove(QStringLiteral("macUpdaterImportAsked"));
        model->setMacUpdaterOffer(expected);
        c.arrange();
        model->offerMacUpdaterImport();
        EXPECT_FALSE(model->macUpdaterOffer()) << c.name;
    }
}

TEST_F(ModelLists, AnImportIsAppliedWithANoticeAndItsUndoRestoresTheSkipsOfBefore)
{
    const auto model = makeModel();
    model->setRecords(
        {makeRecord(QStringLiteral("b")), makeRecord(QStringLiteral("a")), makeRecord(QStringLiteral("c"))});
    model->setIgnoredIDs({QStringLiteral("kept")});
    const TextMap before{{QStringLiteral("a"), QStringLiteral("1.0|")}};
    model->setSkippedVersions(before);
    MacUpdaterImport::Plan plan;
    plan.ignore = {QStringLiteral("b"), QStringLiteral("kept")};
    plan.skip = {{QStringLiteral("a"), QStringLiteral("2.0")}, {QStringLiteral("x"), QStringLiteral("9")}};
    model->setMacUpdaterOffer(plan);

    model->applyMacUpdaterImport(plan);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("macUpdaterImportAsked")), true);
    EXPECT_FALSE(model->macUpdaterOffer());
    EXPECT_EQ(model->ignoredIDs(), (IdSet{QStringLiteral("kept"), QStringLiteral("b")}));
    const TextMap imported{{QStringLiteral("a"), QStringLiteral("2.0")}, {QStringLiteral("x"), QStringLiteral("9")}};
    EXPECT_EQ(model->skippedVersions(), imported);
    EXPECT_EQ(SettingForms::textMap(defaults, QStringLiteral("skippedVersions")), imported);
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Brought over 3 choices from MacUpdater."));
    EXPECT_EQ(model->completionIcons(),
              (QuillmossModel::UrlList{model->records()[0].app.path, model->records()[1].app.path}));

    // A skip made after the import goes with the undo too.
    model->skipVersion(makeRecord(QStringLiteral("c"), QStringLiteral("5.0")));
    runUndo(*model);
    EXPECT_EQ(model->ignoredIDs(), IdSet{QStringLiteral("kept")});
    EXPECT_EQ(model->skippedVersions(), before);
    EXPECT_EQ(SettingForms::textMap(defaults, QStringLiteral("skippedVersions")), before);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("macUpdaterImportAsked")), true);

    // Nothing to bring over is still said.
    model->applyMacUpdaterImport({});
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Brought over 0 choices from MacUpdater."));
}

} // namespace
} // namespace quillmoss::test
