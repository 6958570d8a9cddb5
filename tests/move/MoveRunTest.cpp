/*
 * Drives whole imports through the move center and checks what they leave behind: a state per app,
 * history entries, log lines and the notice shown when the sheet is hidden. A test provides casks
 * or scripted answers, presents a file, selects its apps and runs to the end, which includes the
 * rescan that follows. What stays on show depends on the outcome: a hidden sheet goes away with a
 * notice, unless an app failed or the sheet was never hidden. Brew without a matching cask is the
 * usual way to make an app fail.
 */
#include "MoveRunFixture.h"

#include "move/MoveLog.h"
#include "support/LogCapture.h"
#include "support/SampleFeeds.h"

#include <QFile>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Kind = ItemState::Kind;

class MoveRun : public MoveRunTest
{
protected:
    void SetUp() override
    {
        MoveRunTest::SetUp();
        // Names are listed in the app language, so the list reads the same on every machine.
        defaults.setString(u"appLanguage"_s, u"en"_s);
    }

    // Homebrew installs `name`.app for `token` into /Applications.
    void provide(const QString &token, const QString &name, const QString &folder = {})
    {
        // The bundle ID is "com." plus the token, so the token "alpha" serves an app listed as
        // com.alpha.
        managers.provideCask(token, builtApp(name, u"com."_s + token), folder.isEmpty() ? applications() : folder);
    }

    // The file name follows the display name, which is also what the history and the log use.
    static App named(const char *id, const char *name, const char *token)
    {
        App app = makeApp({id, nullptr, token});
        app.name = QString::fromUtf8(name);
        app.fileName = app.name + u".app"_s;
        return app;
    }

    // Presents `file` with every app selected, then hides the sheet once the run is going.
    void runHidden(const MoveFile &file)
    {
        present(file);
        // The count is taken before the run starts, so that the wait below asks for a scan newer
        // than this one and not for an earlier one.
        const size_t scans = checks.size();
        center.run();
        // Hiding comes straight after the start, while the run is under way, so its end has to
        // choose between a notice and keeping the file.
        center.dismiss();
        ASSERT_TRUE(eventually([&] { return center.isFinished() && checks.size() > scans && !model->scanning(); }));
        drainEvents();
    }

    // The selection is set after the check has ended, and as a set, so an ID that is in the file
    // twice is selected once.
    void present(const MoveFile &file)
    {
        center.present(file);
        ASSERT_TRUE(checkEnds());
        QSet<QString> all;
        for (const App &app : file.apps)
            all.insert(app.bundleID);
        center.setSelected(all);
    }

    // The summary of a run is filed under the item ID "import", next to the entries of the single
    // apps.
    QList<HistoryEntry> imports() const { return entriesFor(u"import"_s); }
};

} // namespace

TEST_F(MoveRun, OneFailureLeavesTheOthersAndKeepsTheFile)
{
    provide(u"alpha"_s, u"Alpha"_s);
    provide(u"gamma"_s, u"Gamma"_s);
    MoveFile file;
    // Beta's cask is unknown to Homebrew.
    file.apps = {named("com.alpha", "Alpha", "alpha"), named("com.beta", "Beta", "beta"),
                 named("com.gamma", "Gamma", "gamma")};
    runHidden(file);

    EXPECT_EQ(center.states().value(u"com.alpha"_s).kind, Kind::installed);
    // The failure stays with Beta: Gamma comes after it in the file and is still installed.
    EXPECT_EQ(center.states().value(u"com.beta"_s), ItemState::failed(u"Homebrew couldn’t install it."_s));
    EXPECT_EQ(center.states().value(u"com.gamma"_s).kind, Kind::installed);
    EXPECT_FALSE(center.isRunning());
    EXPECT_EQ(entriesFor(u"com.alpha"_s).size(), 1);
    EXPECT_EQ(entriesFor(u"com.beta"_s).size(), 0);
    EXPECT_EQ(entriesFor(u"com.gamma"_s).size(), 1);
    ASSERT_EQ(imports().size(), 1);
    const HistoryEntry summary = imports().first();
    // Two installed of three tried. The note then names the ones that failed.
    EXPECT_EQ(summary.outcome, HistoryEntry::Outcome{(HistoryEntry::Outcome::Imported{2, 3})});
    EXPECT_EQ(summary.note, u"Beta"_s);
    EXPECT_EQ(summary.kind, HistoryEntry::Kind::move);
    EXPECT_EQ(summary.name, u"Move to a new Mac"_s);
    // Hidden, but something failed: the sheet keeps the file to show which.
    EXPECT_FALSE(model->completionNotice());
    EXPECT_TRUE(center.pending());
    // Progress counts apps that are done, not apps that succeeded, so it reaches 3 of 3 despite
    // the failure.
    EXPECT_EQ(center.progress(), (MoveCenter::Progress{3, 3}));
}

TEST_F(MoveRun, AFailedAppLeavesOneLogLineWithItsReason)
{
    provide(u"alpha"_s, u"Alpha"_s);
    MoveFile file;
    // Beta's cask is unknown to Homebrew.
    file.apps = {named("com.alpha", "Alpha", "alpha"), named("com.beta", "Beta", "beta")};
    // The capture has to be in place before the run, or the lines it looks for would be gone.
    const LogCapture log;
    runHidden(file);

    QList<LogLine> problems;
    // Only warnings and errors of the move category count here, so messages from other parts of
    // the program don't disturb the result.
    for (const LogLine &line : log.lines()) {
        if (line.category == QString::fromUtf8(lcMove().categoryName())
            && (line.level == QtWarningMsg || line.level == QtCriticalMsg))
            problems.append(line);
    }
    // Exactly one: a failure must not be reported again by another step of the run.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().text.contains(u"Beta (com.beta)"_s)) << problems.first().text.toStdString();
    EXPECT_TRUE(problems.first().text.contains(u"Homebrew couldn’t install it."_s))
        << problems.first().text.toStdString();
    // The steps around it are there for a support request to follow.
    EXPECT_TRUE(log.contains(lcMove(), QtInfoMsg, u"installed Alpha"_s));
    EXPECT_TRUE(log.contains(lcMove(), QtInfoMsg, u"Import finished: 1 of 2 apps installed"_s));
}

TEST_F(MoveRun, FailedAppsAreNamedInOneList)
{
    MoveFile file;
    // None of the three has a cask, so all fail. The wording of the list, "and" included, rests on
    // the English set in SetUp().
    file.apps = {named("com.a", "Alpha", "a"), named("com.b", "Beta", "b"), named("com.c", "Gamma", "c")};
    runHidden(file);
    ASSERT_EQ(imports().size(), 1);
    EXPECT_EQ(imports().first().note, u"Alpha, Beta, and Gamma"_s);
    // An import in which every app failed still gets its summary, since three were tried.
    EXPECT_EQ(imports().first().outcome, HistoryEntry::Outcome{(HistoryEntry::Outcome::Imported{0, 3})});
}

TEST_F(MoveRun, NothingInstallableStillScansNotifiesAndCloses)
{
    makeBundle(applications(), "Here.app");
    // Each app is passed over for its own reason: one belongs to the store, though it has a feed,
    // one is already in Applications, and one has neither token nor feed.
    MoveFile file = makeFile({{"com.store", "Store.app", nullptr, true, "https://store.example/feed.xml"},
                              {"com.here", "Here.app", "here"},
                              {"com.manual", "Manual.app"}});
    runHidden(file);
    EXPECT_TRUE(center.states().isEmpty());
    // Nothing was tried, so not even a summary is written, unlike a run in which all apps failed.
    EXPECT_TRUE(history->entries().isEmpty());
    // The one scan is the rescan at the end, which has to happen even when there was nothing to
    // install.
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_EQ(model->completionNotice(), u"Finished. 0 apps installed."_s);
    EXPECT_FALSE(center.pending());
    EXPECT_FALSE(center.isPresented());
    EXPECT_TRUE(brewCalls().isEmpty());
}

TEST_F(MoveRun, AppsOfOneCaskRunOnceOnlyWithHomebrew)
{
    struct Case {
        bool homebrew;
        const char *token;
        int states;
    };
    // A token that is never handed to Homebrew joins nothing: each app goes by its feed.
    for (const Case &c : {Case{true, "suite", 1}, Case{true, "-v", 2}, Case{false, "suite", 2}}) {
        SCOPED_TRACE(c.token);
        if (!c.homebrew)
            managers.unlinkBrew();
        const char *feed = "https://127.0.0.1:1/feed.xml";
        present(makeFile({{"com.one", "One.app", c.token, false, feed}, {"com.two", "Two.app", c.token, false, feed}}));
        runToEnd();
        // How the installs end doesn't matter here, as no cask or feed is provided; the number of
        // states shows how many were started.
        EXPECT_EQ(center.states().size(), c.states);
        EXPECT_TRUE(center.states().contains(u"com.one"_s));
    }
}

TEST_F(MoveRun, SameBundleIDTwiceRunsTheFirstOnly)
{
    provide(u"first"_s, u"First"_s);
    MoveFile file;
    // The two differ in name and token, so the brew calls show which of them ran.
    file.apps = {named("com.same", "First", "first"), named("com.same", "Second", "second")};
    present(file);
    runToEnd();
    EXPECT_EQ(center.states().size(), 1);
    EXPECT_EQ(center.states().value(u"com.same"_s).kind, Kind::installed);
    ASSERT_EQ(imports().size(), 1);
    // The repeated entry is missing from the total as well: one of one, not one of two.
    EXPECT_EQ(imports().first().outcome, HistoryEntry::Outcome{(HistoryEntry::Outcome::Imported{1, 1})});
    // The token is the last argument of each brew call, so checking that one is enough.
    for (const QStringList &call : brewCalls())
        EXPECT_NE(call.last(), u"second"_s);
}

TEST_F(MoveRun, FailedToolsAloneStillEndWithTheNotice)
{
    managers.answer(ToolCommand::npmInstall, {.exitCode = 1});
    runHidden(makeFile({}, {{}, {u"left-pad"_s}, {}, {}}));
    EXPECT_EQ(center.toolsState(), ItemState::failed(u"Some tools couldn’t be installed."_s));
    EXPECT_EQ(model->completionNotice(), u"Finished. 0 apps installed."_s);
    // Failed tools don't hold the file back as a failed app does, and without any app there is no
    // summary either.
    EXPECT_FALSE(center.pending());
    EXPECT_TRUE(imports().isEmpty());
}

TEST_F(MoveRun, SettingsAreAppliedAsTheFileCarriesThem)
{
    // The pass without settings has to go first, since the other one leaves its IDs in the model.
    for (const bool include : {false, true}) {
        SCOPED_TRACE(include);
        // Both passes start from a theme that differs from the file's, so an unwanted change shows
        // as clearly as a missing one.
        defaults.setString(u"appTheme"_s, u"green"_s);
        MoveFile file = makeFile({});
        // The three parts are the IDs handled by hand, the ignored IDs and the theme.
        file.settings = {{u"com.manual"_s}, {u"com.ignored"_s}, u"chartreuse"_s};
        center.present(file);
        center.setIncludeSettings(include);
        runToEnd();
        EXPECT_EQ(defaults.stringValue(u"appTheme"_s), include ? u"chartreuse"_s : u"green"_s);
        EXPECT_EQ(model->manualOnlyIDs().contains(u"com.manual"_s), include);
        EXPECT_EQ(model->ignoredIDs().contains(u"com.ignored"_s), include);
    }
}

TEST_F(MoveRun, HistoryTakesTheInstalledVersionWhenItIsText)
{
    managers.provideCask(u"texty"_s, builtApp(u"Texty"_s, u"com.texty"_s), applications());
    const QString numbered = builtApp(u"Numbered"_s, u"com.numbered"_s);
    // The version is written as the number 7 instead of text. This has to happen before the cask
    // is provided, so that the altered bundle is the one installed.
    ASSERT_TRUE(replaceFile(numbered + u"/Contents/Info.plist"_s,
                            *PropertyList::write(PropertyValue::Dictionary{{u"CFBundleIdentifier"_s, u"com.numbered"_s},
                                                                           {u"CFBundleShortVersionString"_s, 7}},
                                                 PropertyList::Format::Xml)));
    managers.provideCask(u"numbered"_s, numbered, applications());
    MoveFile file;
    file.apps = {named("com.texty", "Texty", "texty"), named("com.numbered", "Numbered", "numbered")};
    // The file says 0.9 while the bundle says 1.0, so the history entry reveals which of the two
    // was used.
    for (App &app : file.apps)
        app.version = u"0.9"_s;
    present(file);
    runToEnd();

    const QList<HistoryEntry> texty = entriesFor(u"com.texty"_s);
    ASSERT_EQ(texty.size(), 1);
    EXPECT_EQ(texty.first().to, u"1.0"_s);
    // A fresh install has no version to come from.
    EXPECT_EQ(texty.first().from, QString());
    EXPECT_EQ(texty.first().source, u"Homebrew"_s);
    EXPECT_EQ(texty.first().name, u"Texty"_s);
    EXPECT_EQ(texty.first().outcome, HistoryEntry::Outcome{HistoryEntry::Outcome::Installed{}});
    EXPECT_EQ(texty.first().appPath, QUrl::fromLocalFile(applications() + u"/Texty.app"_s));
    const QList<HistoryEntry> numberedEntries = entriesFor(u"com.numbered"_s);
    ASSERT_EQ(numberedEntries.size(), 1);
    // The bundle's number isn't taken as a version, so the entry falls back to the 0.9 from the
    // file.
    EXPECT_EQ(numberedEntries.first().to, u"0.9"_s);
    // Shown, so the user reads the result in the sheet.
    EXPECT_FALSE(model->completionNotice());
    EXPECT_TRUE(center.pending());
}

TEST_F(MoveRun, AnAppInNeitherFolderCountsWithoutAnEntry)
{
    managers.unlinkBrew();
    // Something already stands at the name but leads nowhere: the installer leaves it, and
    // the run finds no bundle there.
    ASSERT_TRUE(QFile::link(testRoot() + u"/nowhere"_s, applications() + u"/Gone.app"_s));
    const QUrl download = serveZipped(u"/Gone.zip"_s, builtApp(u"Gone"_s, u"com.gone"_s, u"GONE123456"_s));
    server.route(u"/gone.xml"_s, LoopbackResponse(200, SampleFeeds::appcast(u"1.0"_s, download)));
    App gone = named("com.gone", "Gone", nullptr);
    gone.feedURL = server.url(u"/gone.xml"_s);
    MoveFile file;
    file.apps = {gone};
    runHidden(file);
    EXPECT_EQ(center.states().value(u"com.gone"_s).kind, Kind::installed)
        << center.states().value(u"com.gone"_s).failure.toStdString();
    // An app's own entry needs a bundle to describe, while the summary goes by the state and still
    // counts one of one.
    EXPECT_TRUE(entriesFor(u"com.gone"_s).isEmpty());
    ASSERT_EQ(imports().size(), 1);
    EXPECT_EQ(imports().first().outcome, HistoryEntry::Outcome{(HistoryEntry::Outcome::Imported{1, 1})});
    EXPECT_EQ(model->completionNotice(), u"Finished. 1 apps installed."_s);
    EXPECT_TRUE(model->completionIcons().isEmpty());
}

TEST_F(MoveRun, RunsOnlyWithAFileAndOnceAtATime)
{
    // Without a file the call does nothing and returns; in particular it doesn't count as a
    // finished run.
    center.run();
    EXPECT_FALSE(center.isRunning());
    EXPECT_FALSE(center.isFinished());

    // The delay keeps the run going long enough for the second call below to arrive in the middle
    // of it.
    managers.slowDown(ToolCommand::brewInstallCask, std::chrono::milliseconds(500));
    provide(u"slow"_s, u"Slow"_s);
    present(makeFile({{"com.slow", "Slow.app", "slow"}}));
    center.run();
    EXPECT_TRUE(center.isRunning());
    // The state is already set when run() returns, with no wait in between.
    EXPECT_EQ(center.states().value(u"com.slow"_s).kind, Kind::installing);
    center.run();
    ASSERT_TRUE(eventually([&] { return center.isFinished() && !center.isRunning(); }));
    // One list query and one install; a second run let through would have added calls of its own.
    EXPECT_EQ(managers.calls(u"brew"_s).size(), 2);
}
