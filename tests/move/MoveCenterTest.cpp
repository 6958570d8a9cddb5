#include "MoveCenterFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

TEST_F(MoveCenterTest, StartsIdleAndSignalsOnlyOnChange)
{
    EXPECT_FALSE(center.pending());
    EXPECT_FALSE(center.isPresented());
    EXPECT_TRUE(center.includeTools());
    EXPECT_TRUE(center.includeSettings());
    EXPECT_EQ(center.toolsState(), ItemState{});
    EXPECT_TRUE(center.hasHomebrew()); // the stand-in brew is linked where Homebrew lives
    EXPECT_EQ(center.progress(), (MoveCenter::Progress{0, 0}));

    QSignalSpy pending(&center, &MoveCenter::pendingChanged);
    QSignalSpy selected(&center, &MoveCenter::selectedChanged);
    const MoveFile file = makeFile({{"com.a", "A.app", "a"}});
    center.setPending(file);
    center.setPending(MoveFile(file));
    center.setSelected(ids({"x"}));
    center.setSelected(ids({"x"}));
    EXPECT_EQ(pending.count(), 1);
    EXPECT_EQ(selected.count(), 1);
    MoveFile other = file;
    other.apps[0].version = QStringLiteral("2.0");
    center.setPending(other);
    EXPECT_EQ(pending.count(), 2);
}

TEST_F(MoveCenterTest, PresentFindsWhatIsHereAndSelectsWhatCanBeInstalled)
{
    makeBundle(applications(), "Here.app");
    makeBundle(testHome() + QStringLiteral("/Applications"), "HomeHere.app");
    makeBundle(systemRoot() + QStringLiteral("/Scanned"), "Mixed.app");
    AppRecord scanned = makeRecord(QStringLiteral("COM.EXAMPLE.MIXED"));
    scanned.app.path = QUrl::fromLocalFile(systemRoot() + QStringLiteral("/Scanned/Mixed.app"));
    AppRecord gone = makeRecord(QStringLiteral("com.gone"));
    gone.app.path = QUrl::fromLocalFile(systemRoot() + QStringLiteral("/Applications/Gone.app"));
    model->setRecords({scanned, gone});

    const struct {
        const char *what;
        MoveFile file;
        QSet<QString> installed;
        QSet<QString> selected;
    } cases[] = {
        {"all already here",
         makeFile({{"com.here", "Here.app", "here"}, {"com.homehere", "HomeHere.app", nullptr, false, "https://x/f"}}),
         ids({"com.here", "com.homehere", "com.example.mixed"}),
         {}},
        {"all from the App Store",
         makeFile({{"com.s1", "S1.app", "s1", true}, {"com.s2", "S2.app", nullptr, true, "https://x/f"}}),
         ids({"com.example.mixed"}),
         {}},
        {"a source of either kind, none found here; no source at all stays unselected",
         makeFile({{"com.token", "Token.app", "token"},
                   {"com.feed", "Feed.app", nullptr, false, "https://x/f"},
                   {"com.none", "None.app"}}),
         ids({"com.example.mixed"}), ids({"com.token", "com.feed"})},
        {"an id in other case found through the scan, the other selected as written",
         makeFile({{"com.Example.Mixed", "Elsewhere.app", "mixed"}, {"com.Example.New", "New.app", "new"}}),
         ids({"com.example.mixed"}), ids({"com.Example.New"})},
        {"one cask's apps count as present together",
         makeFile({{"com.suite.one", "Here.app", "suite"}, {"com.suite.two", "Two.app", "suite"}}),
         ids({"com.suite.one", "com.suite.two", "com.example.mixed"}),
         {}},
        {"a file name that is not a plain bundle name is never looked for",
         makeFile({{"com.sneaky", "../Applications/Here.app", "sneaky"}}),
         ids({"com.example.mixed"}),
         {}},
    };
    for (const auto &c : cases) {
        center.present(c.file);
        EXPECT_EQ(center.installedIDs(), c.installed) << c.what;
        EXPECT_EQ(center.selected(), c.selected) << c.what;
        EXPECT_EQ(center.pending(), c.file) << c.what;
        EXPECT_TRUE(center.isPresented()) << c.what;
        center.close();
    }
    EXPECT_EQ(sheetsShown, int(std::size(cases)));
}

TEST_F(MoveCenterTest, TokenOnlyAppIsSelectedWithoutHomebrew)
{
    managers.uninstall(QStringLiteral("brew"));
    center.present(makeFile({{"com.token", "Token.app", "token"}}));
    EXPECT_FALSE(center.hasHomebrew());
    EXPECT_EQ(center.selected(), ids({"com.token"}));
}

TEST_F(MoveCenterTest, PresentResetsTheLastImport)
{
    center.setStates({{QStringLiteral("com.a"), ItemState::failed(QStringLiteral("no"))}});
    center.setToolsState({ItemState::Kind::installed});
    center.setIsFinished(true);
    center.setIncludeSettings(false);
    center.present(makeFile({{"com.a", "A.app", "a"}}));
    EXPECT_TRUE(center.states().isEmpty());
    EXPECT_EQ(center.toolsState(), ItemState{});
    EXPECT_FALSE(center.isFinished());
    EXPECT_TRUE(center.includeSettings());
}

TEST_F(MoveCenterTest, FileWithoutToolsStartsNoCheck)
{
    QSignalSpy checking(&center, &MoveCenter::isCheckingToolsChanged);
    center.present(makeFile({{"com.a", "A.app", "a"}}));
    EXPECT_FALSE(center.includeTools());
    EXPECT_TRUE(center.missingTools().isEmpty());
    EXPECT_EQ(checking.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(managers.calls(QStringLiteral("brew")).isEmpty());
}

TEST_F(MoveCenterTest, CheckFindsTheMissingTools)
{
    // The shelves hold formulae testball and wget, npm's cat, chai and dog, pnpm's
    // is-negative and is-positive, uv's black.
    MoveFile::Tools partly{{"wget", "ffmpeg", "ffmpeg"}, {"cat", "typescript"}, {"is-negative"}, {"Black"}};
    center.present(makeFile({}, partly));
    EXPECT_TRUE(center.isCheckingTools());
    EXPECT_FALSE(center.includeTools());
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(center.missingTools(), (MoveFile::Tools{{"ffmpeg", "ffmpeg"}, {"typescript"}, {}, {"Black"}}));
    EXPECT_TRUE(center.includeTools());

    center.present(makeFile({}, MoveFile::Tools{{"wget"}, {"dog"}, {"is-positive"}, {"black"}}));
    ASSERT_TRUE(checkEnds());
    EXPECT_TRUE(center.missingTools().isEmpty());
    EXPECT_FALSE(center.includeTools());
}

TEST_F(MoveCenterTest, CheckRefusesWhatIsNoPackageNameOrFromATapNotHere)
{
    const QString taps = testRoot() + QStringLiteral("/taps.txt");
    ASSERT_TRUE(writeFile(taps, "user/tap\n"));
    managers.answer(ToolCommand::brewTaps, {.standardOutput = taps});
    // The shelves hold formulae testball and wget, npm's cat, chai and dog, uv's black.
    const MoveFile::Tools tools{{"wget", "evil/tap/formula", "ffmpeg", "/tmp/local.rb", "user/tap/tool"},
                                {"..", "typescript", "evil.tgz", "cat"},
                                {},
                                {"x.whl", "ruff"}};
    center.present(makeFile({}, tools));
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(center.missingTools(), (MoveFile::Tools{{"ffmpeg", "user/tap/tool"}, {"typescript"}, {}, {"ruff"}}));
    using Refusal = MoveToolNames::Refusal;
    EXPECT_EQ(center.refusedTools(),
              (MoveCenter::RefusedTools{{ToolManagerID::homebrew, "evil/tap/formula", Refusal::tapNotAdded},
                                        {ToolManagerID::homebrew, "/tmp/local.rb", Refusal::notAPackageName},
                                        {ToolManagerID::npm, "..", Refusal::notAPackageName},
                                        {ToolManagerID::npm, "evil.tgz", Refusal::notAPackageName},
                                        {ToolManagerID::uv, "x.whl", Refusal::notAPackageName}}));
    EXPECT_EQ(managers.calls(QStringLiteral("brew")).count(QStringList{QStringLiteral("tap")}), 1);

    // Where brew cannot list its taps, only the official ones count; a new file starts over.
    managers.answer(ToolCommand::brewTaps, {.exitCode = 1});
    center.present(makeFile({}, MoveFile::Tools{{"user/tap/tool", "homebrew/core/jq"}, {}, {}, {}}));
    EXPECT_TRUE(center.refusedTools().isEmpty());
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(center.missingTools(), (MoveFile::Tools{{"homebrew/core/jq"}, {}, {}, {}}));
    EXPECT_EQ(center.refusedTools(),
              (MoveCenter::RefusedTools{{ToolManagerID::homebrew, "user/tap/tool", Refusal::tapNotAdded}}));

    // Without a name from a tap, the taps are not asked for.
    const qsizetype brewCalls = managers.calls(QStringLiteral("brew")).size();
    center.present(makeFile({}, MoveFile::Tools{{"jq"}, {}, {}, {}}));
    ASSERT_TRUE(checkEnds());
    EXPECT_FALSE(managers.calls(QStringLiteral("brew")).mid(brewCalls).contains(QStringList{QStringLiteral("tap")}));
}

TEST_F(MoveCenterTest, LateCheckOfAnEarlierFileChangesNothing)
{
    managers.slowDown(ToolCommand::brewLeaves, 300ms);
    QList<MoveFile::Tools> written;
    QObject::connect(&center, &MoveCenter::missingToolsChanged, [&] { written.append(center.missingTools()); });
    center.present(makeFile({}, MoveFile::Tools{{"first"}, {}, {}, {}}));
    center.present(makeFile({}, MoveFile::Tools{{"second"}, {}, {}, {}}));
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(center.missingTools(), (MoveFile::Tools{{"second"}, {}, {}, {}}));
    EXPECT_EQ(written, QList<MoveFile::Tools>{center.missingTools()});

    // A later file without tools starts no check of its own; the earlier one still ends the
    // "checking" state, but writes nothing else.
    center.present(makeFile({}, MoveFile::Tools{{"third"}, {}, {}, {}}));
    center.present(makeFile({{"com.a", "A.app", "a"}}));
    written.clear();
    EXPECT_TRUE(center.isCheckingTools());
    ASSERT_TRUE(checkEnds());
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(center.includeTools());
}

TEST_F(MoveCenterTest, RunningImportKeepsItsFile)
{
    const MoveFile running = makeFile({{"com.a", "A.app", "a"}});
    center.present(running);
    center.setIsRunning(true);

    center.dismiss();
    EXPECT_FALSE(center.isPresented());
    EXPECT_EQ(center.pending(), running);

    center.close();
    EXPECT_EQ(center.pending(), running);

    center.present(makeFile({{"com.b", "B.app", "b"}}));
    EXPECT_TRUE(center.isPresented());
    EXPECT_EQ(center.pending(), running);
    EXPECT_EQ(center.selected(), ids({"com.a"}));

    center.setIsRunning(false);
    center.dismiss();
    EXPECT_FALSE(center.pending());
    center.present(running);
    center.close();
    EXPECT_FALSE(center.pending());
    EXPECT_FALSE(center.isPresented());
}

TEST_F(MoveCenterTest, ProgressCountsFinishedAppsOnly)
{
    center.setStates({{QStringLiteral("a"), {ItemState::Kind::installed}},
                      {QStringLiteral("b"), ItemState::failed(QStringLiteral("x"))},
                      {QStringLiteral("c"), ItemState::failed(QStringLiteral("y"))},
                      {QStringLiteral("d"), {ItemState::Kind::installing}},
                      {QStringLiteral("e"), {ItemState::Kind::waiting}}});
    center.setToolsState(ItemState::failed(QStringLiteral("tools")));
    EXPECT_EQ(center.progress(), (MoveCenter::Progress{3, 5}));
    EXPECT_EQ(center.failedCount(), 2);
}

TEST_F(MoveCenterTest, ChooseFileOpensOnlyMoveFiles)
{
    const MoveFile file = makeFile({{"com.a", "A.app", "a"}});
    const QString good = testRoot() + QStringLiteral("/good.quillmoss");
    const QString other = testRoot() + QStringLiteral("/other.json");
    writeFile(good, MoveFile::encoded(file));
    writeFile(other, R"({"format": 1, "apps": "none"})");

    chooser.opened = std::nullopt;
    QCoro::waitFor(center.chooseFile());
    ASSERT_EQ(chooser.openRequests.size(), 1);
    EXPECT_EQ(chooser.openRequests[0],
              (FileChooser::OpenRequest{QStringLiteral("Choose the file you exported from your other Mac."),
                                        {QStringLiteral("quillmoss"), QStringLiteral("json")}}));
    EXPECT_FALSE(center.pending());

    chooser.opened = testRoot() + QStringLiteral("/missing.quillmoss");
    QCoro::waitFor(center.chooseFile());
    chooser.opened = testRoot(); // a folder
    QCoro::waitFor(center.chooseFile());
    EXPECT_FALSE(center.pending());
    EXPECT_FALSE(model->lastError());

    chooser.opened = good;
    QCoro::waitFor(center.chooseFile());
    EXPECT_EQ(center.pending(), file);

    chooser.opened = other;
    QCoro::waitFor(center.chooseFile());
    EXPECT_EQ(model->lastError(), QStringLiteral("That file isn’t a Quillmoss export."));
    EXPECT_EQ(center.pending(), file);
}

TEST_F(MoveCenterTest, WorksWithoutModel)
{
    makeBundle(applications(), "Here.app");
    model.reset();
    const QString other = testRoot() + QStringLiteral("/other.json");
    writeFile(other, "[]");
    chooser.opened = other;
    QCoro::waitFor(center.chooseFile());
    EXPECT_FALSE(center.pending());

    center.present(makeFile({{"com.here", "Here.app", "here"}, {"com.new", "New.app", "new"}}));
    EXPECT_EQ(center.installedIDs(), ids({"com.here"}));
    EXPECT_EQ(center.selected(), ids({"com.new"}));
}
