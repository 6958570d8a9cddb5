/*
 * Checks what the import sheet shows and does for a move file under review. The presenter reads
 * its texts, rows and button from the fixture's MoveCenter, so a test sets the center's state and
 * reads the sheet, or uses the sheet's controls and reads the center. review() puts a file in
 * place first, because groups, selection and counts all follow from it. Rows name apps by their
 * position in the file, while the selection holds ids.
 */
#include "ui/move/MoveImportPresenter.h"

#include "move/MoveCenterFixture.h"

#include <QSignalSpy>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Kind = MoveCenter::ItemState::Kind;

class MoveImportTest : public MoveCenterTest
{
protected:
    // Shows `file` as under review with `installed` (lower-cased ids) already here and every
    // installable app selected, as presenting it would, without the tools check.
    void review(MoveFile file, QSet<QString> installed = {})
    {
        QSet<QString> selection;
        // Iterated as const because a range loop over a non-const Qt list may detach it, which
        // would copy the shared data.
        for (const App &app : std::as_const(file.apps)) {
            if (App::route(app, installed) == App::Route::canInstall)
                selection.insert(app.bundleID);
        }
        center.setInstalledIDs(installed);
        center.setSelected(selection);
        // Moved only here, after the loop has read the apps.
        center.setPending(std::move(file));
        center.setIsPresented(true);
    }

    // Has no opener for web pages; the test of the download rows builds a presenter that does.
    MoveImportPresenter sheet{{.move = center, .appStore = {}, .applications = applications()}};
};

// Names the tools by single letters from "a" on, so 3 gives a, b, c, and the expected texts can
// list them.
MoveFile::Tools someTools(int homebrew)
{
    MoveFile::Tools tools;
    for (int i = 0; i < homebrew; ++i)
        tools.homebrew.append(QString(QChar(u'a' + i)));
    return tools;
}

TEST_F(MoveImportTest, HeadlineAndButtonFollowTheGroups)
{
    // The headline takes the first group that has apps: those to install, then those to get
    // yourself, then all here. With two installable apps and one from the store it says 2 and
    // leaves the store app out. An app with neither token, feed nor store mark, like com.d, counts
    // as one to get yourself.
    const struct {
        const char *what;
        MoveFile file;
        QSet<QString> installed;
        QString headline;
        QString button;
        bool showsAlreadyHere;
    } cases[] = {
        {"one installable",
         makeFile({{"com.a", "A.app", nullptr, false, "https://a.example/feed"}}),
         {},
         u"1 app to install"_s,
         u"Install 1 apps"_s,
         false},
        {"two installable and a store app",
         makeFile({{"com.a", "A.app", "a"}, {"com.b", "B.app", "b"}, {"com.c", "C.app", nullptr, true}}),
         {},
         u"2 apps to install"_s,
         u"Install 2 apps"_s,
         false},
        {"one from the store",
         makeFile({{"com.c", "C.app", nullptr, true}}),
         {},
         u"1 app to get yourself"_s,
         u"Apply"_s,
         false},
        {"two to get yourself",
         makeFile({{"com.c", "C.app", nullptr, true}, {"com.d", "D.app"}}),
         {},
         u"2 apps to get yourself"_s,
         u"Apply"_s,
         false},
        {"all here", makeFile({{"com.a", "A.app", "a"}, {"Com.B", "B.app", nullptr, true}}), ids({"com.a", "com.b"}),
         u"Your apps are all here"_s, u"Apply"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces file, installed ids and selection together, so the cases can share one center.
        review(c.file, c.installed);
        EXPECT_EQ(sheet.headline(), c.headline);
        EXPECT_EQ(sheet.buttonTitle(), c.button);
        EXPECT_EQ(sheet.buttonRole(), u"install"_s);
        EXPECT_EQ(sheet.showsAlreadyHere(), c.showsAlreadyHere);
    }
    // The center still holds the last case here. Its app "Com.B" was matched by the lower-cased id
    // "com.b" but is shown as the file writes it.
    EXPECT_TRUE(sheet.installRows().isEmpty());
    EXPECT_EQ(sheet.alreadyHereTitle(), u"Already on this Mac (2)"_s);
    EXPECT_EQ(sheet.alreadyHereNames(), u"com.a and Com.B"_s);
    EXPECT_TRUE(sheet.buttonEnabled());
}

TEST_F(MoveImportTest, StatusTextsOfTheRun)
{
    App notes;
    notes.name = u"Notes"_s;
    const struct {
        // `finished` includes the failures: 3 finished with 1 failed reads as 2 installed. A
        // current app wins over the tools, and its place is `finished` plus one, so 2 of 4
        // finished gives "3 of 4". With no app left it is the tools' turn, then "Finishing up".
        int failed, finished, total;
        const App *current;
        bool isFinished, toolsInstalling;
        QString text;
    } cases[] = {
        {0, 0, 0, nullptr, true, false, u"Done."_s},
        {0, 3, 3, nullptr, true, false, u"All 3 installed."_s},
        {1, 3, 3, nullptr, true, false, u"2 installed, 1 couldn’t be installed."_s},
        {0, 4, 4, nullptr, false, true, u"Installing command-line tools"_s},
        {0, 4, 4, nullptr, false, false, u"Finishing up"_s},
        {0, 2, 4, &notes, false, true, u"Installing Notes, 3 of 4"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(
            MoveImportPresenter::statusText(c.failed, c.finished, c.total, c.current, c.isFinished, c.toolsInstalling),
            c.text);
    }
}

// The card counts only the selected installable apps, the current one in file order.
TEST_F(MoveImportTest, ProgressCountsTheSelectedInstallableApps)
{
    // Five apps, all selected by review(). Taking com.e out again leaves a total of 4, and its
    // installed state must not raise the count.
    review(makeFile({{"com.a", "A.app", "a"},
                     {"com.b", "B.app", "b"},
                     {"com.c", "C.app", "c"},
                     {"com.d", "D.app", "d"},
                     {"com.e", "E.app", "e"}}));
    MoveCenter::IdSet selected = center.selected();
    selected.remove(u"com.e"_s);
    center.setSelected(selected);
    center.setIsRunning(true);
    // com.a and com.b count as finished, the second although it failed. com.c and com.d are both
    // installing, and the text names com.c because it comes first in the file.
    center.setStates({{u"com.a"_s, {Kind::installed}},
                      {u"com.b"_s, ItemState::failed(u"It broke."_s)},
                      {u"com.c"_s, {Kind::installing}},
                      {u"com.d"_s, {Kind::installing}},
                      {u"com.e"_s, {Kind::installed}}});
    EXPECT_EQ(sheet.statusText(), u"Installing com.c, 3 of 4"_s);
    EXPECT_EQ(sheet.progressFinished(), 2);
    EXPECT_EQ(sheet.progressTotal(), 4);
    // No mark while the run goes on, even though com.b has already failed. It appears only once
    // the run is finished.
    EXPECT_EQ(sheet.statusMark(), QString());
    EXPECT_EQ(sheet.buttonTitle(), u"Run in Background"_s);
    EXPECT_EQ(sheet.footerNote(), u"Installs keep going if you close this."_s);
    // Row 1 is com.b, whose own mark and reason show during the run.
    const MoveImportApp failedRow = sheet.installRows().at(1);
    EXPECT_EQ(failedRow.mark, u"failed"_s);
    EXPECT_EQ(failedRow.failure, u"It broke."_s);

    center.setIsRunning(false);
    center.setIsFinished(true);
    EXPECT_EQ(sheet.statusMark(), u"failed"_s);
    EXPECT_EQ(sheet.buttonRole(), u"done"_s);
    EXPECT_EQ(sheet.footerNote(), u"Paid apps may ask you to sign in or enter your license again."_s);
    // In the "done" role the button closes the review: the pending file is dropped and the sheet
    // is no longer presented.
    sheet.pressButton();
    EXPECT_FALSE(center.pending().has_value());
    EXPECT_FALSE(center.isPresented());
}

TEST_F(MoveImportTest, ToolsRowFollowsTheCheck)
{
    MoveFile::Tools five = someTools(5);
    const struct {
        const char *what;
        // `file` is what the move file lists and `missing` is what the check found absent. The row
        // shows when the file lists tools, and it is enabled when some are missing and no check is
        // running.
        MoveFile::Tools file;
        MoveFile::Tools missing;
        bool checking;
        bool shows;
        bool enabled;
        // At most four names are listed: five missing tools give "a, b, c, d, …". While checking,
        // the text doesn't count yet, since nothing is known to be missing or here.
        QString detail;
    } cases[] = {
        {"five missing", five, five, false, true, true,
         u"5 missing: a, b, c, d, …. Tools already here are left as they are."_s},
        {"two missing", someTools(3), someTools(2), false, true, true,
         u"2 missing: a, b. Tools already here are left as they are."_s},
        {"all here", someTools(3), {}, false, true, false, u"All 3 are already on this Mac."_s},
        {"checking", someTools(3), {}, true, true, false, u"Checking which are already here…"_s},
        {"no tools", {}, {}, false, false, false, u"All 0 are already on this Mac."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        review(makeFile({{"com.a", "A.app", "a"}}, c.file));
        // Set after review(), which fills in the file but runs no check of the tools.
        center.setMissingTools(c.missing);
        center.setIsCheckingTools(c.checking);
        EXPECT_EQ(sheet.showsToolsRow(), c.shows);
        EXPECT_EQ(sheet.toolsRowEnabled(), c.enabled);
        EXPECT_EQ(sheet.toolsDetail(), c.detail);
    }
}

TEST_F(MoveImportTest, RefusedToolsShowAsNotInstalledWithTheirReason)
{
    using Refusal = MoveToolNames::Refusal;
    // The lists go by manager: the first is Homebrew's, the second npm's and the fourth uv's. Each
    // of the first two has one good name and one that will be refused.
    review(makeFile({{"com.a", "A.app", "a"}}, MoveFile::Tools{{"wget", "evil/tap/x"}, {"evil.tgz", "jq"}, {}, {}}));
    EXPECT_TRUE(sheet.refusedTools().isEmpty());
    QSignalSpy changed(&sheet, &MoveImportPresenter::toolsChanged);
    center.setMissingTools({{"wget"}, {"jq"}, {}, {}});
    center.setRefusedTools({{ToolManagerID::homebrew, "evil/tap/x", Refusal::tapNotAdded},
                            {ToolManagerID::npm, "evil.tgz", Refusal::notAPackageName}});
    // One signal from each of the two setters, so a view that listens is told of new refusals as
    // well as of new missing tools.
    EXPECT_EQ(changed.count(), 2);
    const QList<MoveRefusedTool> expected{{u"evil/tap/x"_s, u"Homebrew"_s, u"Its tap isn’t on this Mac"_s},
                                          {u"evil.tgz"_s, u"npm"_s, u"Not a package name"_s}};
    EXPECT_EQ(sheet.refusedTools(), expected);
    // Refused tools are neither missing nor already here.
    EXPECT_EQ(sheet.toolsDetail(), u"2 missing: wget, jq. Tools already here are left as they are."_s);
    center.setMissingTools({});
    // Four tools are listed and two of them refused. With none missing, the other two are the ones
    // already here.
    EXPECT_EQ(sheet.toolsDetail(), u"All 2 are already on this Mac."_s);
    EXPECT_FALSE(sheet.toolsRowEnabled());

    // Every tool refused: the row stays, with nothing to install and no count.
    review(makeFile({{"com.a", "A.app", "a"}}, MoveFile::Tools{{}, {}, {}, {"x.whl"}}));
    center.setRefusedTools({{ToolManagerID::uv, "x.whl", Refusal::notAPackageName}});
    EXPECT_TRUE(sheet.showsToolsRow());
    EXPECT_FALSE(sheet.toolsRowEnabled());
    // One tool listed and one refused leaves nothing to count, so the text is empty instead of
    // "All 0".
    EXPECT_EQ(sheet.toolsDetail(), QString());
    // The new refusal replaces the two from before.
    EXPECT_EQ(sheet.refusedTools().size(), 1);
}

TEST_F(MoveImportTest, InstallButtonNeedsSomethingToDo)
{
    review(makeFile({{"com.a", "A.app", "a"}}));
    // Apps, tools and settings are the three things the button can apply. With all of them off
    // there is nothing to do.
    center.setSelected({});
    center.setIncludeTools(false);
    center.setIncludeSettings(false);
    EXPECT_FALSE(sheet.buttonEnabled());
    EXPECT_EQ(sheet.buttonTitle(), u"Apply"_s);
    // Pressing must not start a run even if the call gets past the disabled button.
    sheet.pressButton();
    EXPECT_FALSE(center.isRunning());

    // Settings alone are enough to enable the button. The title stays "Apply" because no app is
    // selected.
    sheet.flipSettings();
    EXPECT_TRUE(center.includeSettings());
    EXPECT_TRUE(sheet.buttonEnabled());
    EXPECT_EQ(sheet.buttonTitle(), u"Apply"_s);
}

TEST_F(MoveImportTest, SelectAllIsOneChangeAndLeavesOtherGroups)
{
    review(makeFile({{"com.a", "A.app", "a"}, {"com.b", "B.app", "b"}, {"com.s", "S.app", nullptr, true}}));
    // com.s is a store app that review() would not select. It is put in to show that selectAll()
    // leaves ids outside its own group alone.
    center.setSelected(ids({"com.a", "com.s"}));
    QSignalSpy changes(&center, &MoveCenter::selectedChanged);

    EXPECT_FALSE(sheet.allSelected());
    // com.b is still missing from the selection, so this adds it. The next call finds the whole
    // group selected and clears com.a and com.b.
    sheet.selectAll();
    EXPECT_EQ(center.selected(), ids({"com.a", "com.b", "com.s"}));
    EXPECT_TRUE(sheet.allSelected());
    sheet.selectAll();
    EXPECT_EQ(center.selected(), ids({"com.s"}));
    // One signal per call, even though the second call removes two ids. Changing them one by one
    // would give three.
    EXPECT_EQ(changes.count(), 2);
    // The id of another group is neither shown nor counted.
    EXPECT_EQ(sheet.buttonTitle(), u"Apply"_s);

    // The selection is frozen during a run: neither selectAll() nor toggle() may change what is
    // being installed.
    center.setIsRunning(true);
    sheet.selectAll();
    sheet.toggle(0);
    EXPECT_EQ(center.selected(), ids({"com.s"}));
}

// Two apps under one id are two rows; each row names its own app by position.
TEST_F(MoveImportTest, RowsStandForAppsByPosition)
{
    MoveFile file = makeFile({{"com.a", "A.app", "a"}, {"com.s", "S.app", nullptr, true}, {"com.a", "A2.app", "a"}});
    // Renamed so that the two apps under com.a can be told apart in the rows.
    file.apps[2].name = u"Second A"_s;
    review(file);
    const QList<MoveImportApp> rows = sheet.installRows();
    ASSERT_EQ(rows.size(), 2);
    // The index is the place in the file and not in the group. The store app sits at 1, so the two
    // install rows have 0 and 2.
    EXPECT_EQ(rows.at(0).index, 0);
    EXPECT_EQ(rows.at(1).index, 2);
    EXPECT_EQ(rows.at(1).name, u"Second A"_s);
    EXPECT_EQ(sheet.installTitle(), u"QUILLMOSS CAN INSTALL (2)"_s);
    EXPECT_EQ(sheet.appStoreTitle(), u"FROM THE APP STORE (1)"_s);

    // Both rows share the id com.a, and the selection goes by id, so toggling the second one
    // clears it for both.
    sheet.toggle(2);
    EXPECT_EQ(center.selected(), MoveCenter::IdSet());
    sheet.toggle(1);
    EXPECT_EQ(center.selected(), ids({"com.s"}));
    // The file has only three apps, so position 7 names none and changes nothing.
    sheet.toggle(7);
    EXPECT_EQ(center.selected(), ids({"com.s"}));
}

TEST_F(MoveImportTest, RouteLabelNeedsHomebrewHere)
{
    review(makeFile({{"com.a", "A.app", "a"}, {"com.f", "F.app", nullptr, false, "https://f.example/feed"}}));
    for (const bool brew : {true, false}) {
        // com.a carries a Homebrew token and com.f only a feed. The token counts only while
        // Homebrew is on this Mac, so com.a's label changes and com.f's doesn't.
        center.setHasHomebrew(brew);
        const QList<MoveImportApp> rows = sheet.installRows();
        EXPECT_EQ(rows.at(0).route, brew ? u"Homebrew"_s : u"its own updates"_s);
        EXPECT_EQ(rows.at(1).route, u"its own updates"_s);
    }
}

// Only web pages are offered to open; a page without a host still is.
TEST_F(MoveImportTest, DownloadRowsOfferOnlyWebPages)
{
    const struct {
        const char *page;
        QString detail;
        QString action;
    } cases[] = {
        {"https://www.example.com/get", u"www.example.com"_s, u"page"_s},
        {"http://example.org", u"example.org"_s, u"page"_s},
        {"https:///get", QString(), u"page"_s},
        {"ftp://example.org/a.dmg", u"No download link"_s, QString()},
        {"javascript:alert(1)", u"No download link"_s, QString()},
        {nullptr, u"No download link"_s, QString()},
    };
    RecordingUrlOpener opener;
    // A second presenter on the same center, so review() serves it too.
    MoveImportPresenter withOpener{{.move = center,
                                    .appStore = {.session = nullptr, .settings = {}, .urls = &opener},
                                    .applications = applications()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page ? c.page : "no page");
        MoveFile file = makeFile({{"com.d", "D.app"}});
        if (c.page)
            file.apps[0].webPage = QUrl(QString::fromUtf8(c.page));
        review(file);
        const MoveImportApp row = withOpener.downloadRows().at(0);
        EXPECT_EQ(row.detail, c.detail);
        EXPECT_EQ(row.action, c.action);
        opener.asked.clear();
        // Called for the rows without an action as well, which must then open nothing. The list
        // was cleared above, so it holds this call alone.
        withOpener.openPage(0);
        EXPECT_EQ(opener.asked, c.action.isEmpty() ? QStringList() : QStringList{QString::fromUtf8(c.page)});
    }
}

TEST_F(MoveImportTest, SavedLineCountsWhatIsHere)
{
    MoveFile file = makeFile({{"com.a", "A.app", "a"}, {"com.b", "B.app", "b"}, {"com.c", "C.app", "c"}});
    // Noon UTC is March 9 in time zones up to eleven hours ahead and twelve behind, which keeps
    // the date clear of midnight there.
    file.createdAt = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 9), QTime(12, 0), QTimeZone::utc()));
    // com.b is the only one of the three already here, which gives "1 of its 3".
    review(file, ids({"com.b"}));
    EXPECT_EQ(sheet.savedLine(), u"Saved Mar 9, 2026. 1 of its 3 apps are already here."_s);
}

TEST(MoveImportSheet, HeightFollowsTheScreen)
{
    // The screen's height less 80, capped at 660: 600 gives 520, and 740 just reaches the cap. An
    // unknown screen gets the cap, and the failure message prints -1 for it.
    const struct {
        std::optional<int> screen;
        int height;
    } cases[] = {{std::nullopt, 660}, {1000, 660}, {740, 660}, {600, 520}};
    for (const auto &c : cases)
        EXPECT_EQ(MoveImportPresenter::sheetHeight(c.screen), c.height) << c.screen.value_or(-1);
}

} // namespace
