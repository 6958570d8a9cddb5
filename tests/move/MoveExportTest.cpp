/*
 * Runs exports through `center` and checks what ends up on disk, in the history and in the file
 * viewer. `saveMoveFile` is given a finished document, while `exportMoveFile` first gathers one
 * from `model`, the casks, the sources document and the package managers. Both take the save
 * panel's answer from `chooser.saved`, so a test sets that before it starts the coroutine.
 * `exportTo` wraps the second way and decodes the written file again, so that gathering is judged
 * by what a reader of the file would get.
 */
#include "MoveCenterFixture.h"

#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// An export concerns no single app, so its history entry carries this title as both name and
// source.
const QString exportTitle = QStringLiteral("Move to a new Mac");

class MoveExportTest : public MoveCenterTest
{
protected:
    // The exports this test's history holds, newest first.
    QList<HistoryEntry> exports() const { return entriesFor(QStringLiteral("export")); }

    // Kept apart from the rest of testRoot(), so a test can check that an export left nothing
    // behind by finding this folder empty.
    QString folder() const { return testRoot() + QStringLiteral("/saved"); }

    void SetUp() override
    {
        // The fixture's own set-up has to be called here because this override replaces it.
        MoveCenterTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    // Exports and answers the save panel with `chosen` under folder().
    std::optional<MoveFile> exportTo(const QString &chosen)
    {
        // Set before the export starts, since this is the answer the save panel will give.
        chooser.saved = folder() + QLatin1Char('/') + chosen;
        QCoro::waitFor(center.exportMoveFile());
        // The name chosen may lack the extension, so the path to read is derived: `apps` is looked
        // for as `apps.quillmoss`.
        const QString path = MoveCenter::moveFilePath(*chooser.saved);
        QFile file(path);
        // No file and a file that does not decode both give nullopt, so callers assert on the
        // result before using it.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        Result<MoveFile, DecodeError> read = MoveFile::decoded(file.readAll());
        if (!read)
            return std::nullopt;
        return std::move(read).value();
    }
};

} // namespace

TEST_F(MoveExportTest, SavesUnderTheChosenNameWithItsBrewfile)
{
    // 00:30 at UTC+2 is still the day before in UTC.
    const QDateTime created(QDate(2025, 3, 15), QTime(0, 30), QTimeZone(2 * 3600));
    // The cask token gives Homebrew something to install; without it no Brewfile would be written.
    MoveFile file = makeFile({{"com.a", "A.app", "a-cask"}});
    file.createdAt = Timestamp::fromDateTime(created);

    // The extension is added only where it is missing, and the Brewfile swaps only the last one:
    // `two.dots.quillmoss` gives `two.dots.Brewfile`, not `two.Brewfile`.
    const struct {
        const char *chosen;
        const char *moveFile;
        const char *brewfile;
    } cases[] = {
        {"Old Mac.quillmoss", "Old Mac.quillmoss", "Old Mac.Brewfile"},
        {"x", "x.quillmoss", "x.Brewfile"},
        {"two.dots.quillmoss", "two.dots.quillmoss", "two.dots.Brewfile"},
    };
    for (const auto &c : cases) {
        chooser.saved = folder() + QLatin1Char('/') + QString::fromUtf8(c.chosen);
        QCoro::waitFor(center.saveMoveFile(file));
        const QString moved = folder() + QLatin1Char('/') + QString::fromUtf8(c.moveFile);
        EXPECT_EQ(readFile(moved), MoveFile::encoded(file)) << c.chosen;
        EXPECT_EQ(readFile(folder() + QLatin1Char('/') + QString::fromUtf8(c.brewfile)),
                  MoveFile::brewfileText(file).toUtf8())
            << c.chosen;
        // The move file is what gets revealed last, not the Brewfile beside it.
        EXPECT_EQ(viewer.revealed.last(), moved) << c.chosen;
    }
    // One panel for each save, though each writes two files. It is an ASSERT because the next
    // check reads the first request.
    ASSERT_EQ(chooser.saveRequests.size(), qsizetype(std::size(cases)));
    // The suggested name takes the UTC date: 00:30 at UTC+2 is 22:30 on the 14th, hence 2025-03-14
    // and not the 15th.
    EXPECT_EQ(chooser.saveRequests[0],
              (FileChooser::SaveRequest{QStringLiteral("Quillmoss apps 2025-03-14.quillmoss"),
                                        QStringLiteral("Open this file in Quillmoss on your new Mac to set it up."),
                                        {QStringLiteral("quillmoss")}}));

    const QList<HistoryEntry> recorded = exports();
    // The Brewfile adds no entry of its own: three saves make three entries.
    ASSERT_EQ(recorded.size(), qsizetype(std::size(cases)));
    const HistoryEntry &entry = recorded[0];
    EXPECT_EQ(entry.kind, HistoryEntry::Kind::move);
    EXPECT_EQ(entry.name, exportTitle);
    EXPECT_EQ(entry.source, exportTitle);
    // Nothing changes version in an export, so both ends of the change stay empty.
    EXPECT_TRUE(entry.from.isEmpty() && entry.to.isEmpty());
    EXPECT_EQ(entry.trigger, HistoryEntry::Trigger::you);
    // The outcome counts the apps in the document, here the one made above.
    EXPECT_EQ(entry.outcome, HistoryEntry::Outcome{HistoryEntry::Outcome::Exported{1}});
    EXPECT_FALSE(entry.appPath || entry.verification || entry.note);
}

TEST_F(MoveExportTest, BrewfileOnlyWhenHomebrewHasSomethingToInstall)
{
    // The first case has a feed but neither token nor formula, which shows that an app installable
    // by other means does not call for a Brewfile.
    const struct {
        const char *what;
        MoveFile file;
        bool brewfile;
    } cases[] = {
        {"no formula, no token", makeFile({{"com.a", "A.app", nullptr, false, "https://a/feed"}}), false},
        {"a formula only", makeFile({}, MoveFile::Tools{{"wget"}, {}, {}, {}}), true},
        {"a token only", makeFile({{"com.a", "A.app", "a"}}), true},
    };
    for (const auto &c : cases) {
        // The description doubles as the file name, so the cases cannot see each other's
        // Brewfiles; it must therefore hold no slash.
        const QString base = folder() + QLatin1Char('/') + QString::fromUtf8(c.what);
        chooser.saved = base + QStringLiteral(".quillmoss");
        QCoro::waitFor(center.saveMoveFile(c.file));
        EXPECT_TRUE(QFileInfo::exists(*chooser.saved)) << c.what;
        EXPECT_EQ(QFileInfo::exists(base + QStringLiteral(".Brewfile")), c.brewfile) << c.what;
    }
}

TEST_F(MoveExportTest, NothingHappensWithoutAWrittenFile)
{
    const MoveFile file = makeFile({{"com.a", "A.app", "a"}});
    // No path stands for a panel closed without a choice.
    chooser.saved = std::nullopt;
    QCoro::waitFor(center.saveMoveFile(file));
    // Here a path is chosen but its parent folder is missing, so the write fails; the export must
    // not create that folder.
    chooser.saved = testRoot() + QStringLiteral("/no such folder/x.quillmoss");
    QCoro::waitFor(center.saveMoveFile(file));
    EXPECT_TRUE(exports().isEmpty());
    EXPECT_TRUE(viewer.revealed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(testRoot() + QStringLiteral("/no such folder")));
    // Also rules out a Brewfile written on its own after the move file failed.
    EXPECT_TRUE(QDir(folder()).isEmpty());
}

TEST_F(MoveExportTest, UnwritableBrewfileKeepsTheEntryAndTheReveal)
{
    // A folder already bearing the Brewfile's name makes that one write fail, while `x.quillmoss`
    // beside it can still be written.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/x.Brewfile")));
    chooser.saved = folder() + QStringLiteral("/x.quillmoss");
    QCoro::waitFor(center.saveMoveFile(makeFile({{"com.a", "A.app", "a"}})));
    EXPECT_EQ(exports().size(), 1);
    EXPECT_EQ(viewer.revealed, QStringList{*chooser.saved});
    // The folder in the way is neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/x.Brewfile")).isDir());
}

TEST_F(MoveExportTest, WritesEveryRecordButOurOwn)
{
    // Each cask names the bundle id of its app under `quit`. The app file names differ from those
    // of the records, as `Feedy.app` does from `com.feedy.app`.
    http.route(caskLoader.caskIndexUrl(),
               FakeHttpResponse(200, R"([{"token":"store-cask","version":"1.0","homepage":"https://store.example/",
                                          "artifacts":[{"app":["Store.app"]},{"uninstall":{"quit":"com.example.store"}}]},
                                         {"token":"feedy","version":"1.0","homepage":"https://feedy.example/",
                                          "artifacts":[{"app":["Feedy.app"]},{"uninstall":{"quit":"com.feedy"}}]}])"));
    // Lists a feed for com.feedy as well, although that record has its own, to show which of the
    // two wins.
    const QByteArray sourcesDocument = R"({"apps":{"com.feedy":{"feed":"https://sources.example/feedy.xml"},
                                                   "com.hinted":{"feed":"https://sources.example/hinted.xml",
                                                                 "github":"owner/hinted"}}})";
    http.route(SourcesList::defaultDocumentUrl(), FakeHttpResponse(200, sourcesDocument));
    // The signature is served beside the document as Base64 and covers exactly these bytes, so
    // both routes must use the same `sourcesDocument`.
    http.route(QUrl(SourcesList::defaultDocumentUrl().toString() + QStringLiteral(".sig")),
               FakeHttpResponse(200, sourcesKey.sign(sourcesDocument).toBase64()));

    // Has this app's own bundle id, which is what keeps it out of the export.
    AppRecord own =
        makeRecord(UserDefaults::standardDomain(), std::nullopt, UpdateSource::sparkle, QStringLiteral("Q"));
    AppRecord store = makeRecord(QStringLiteral("com.example.store"), std::nullopt, UpdateSource::macAppStore,
                                 QStringLiteral("Store"));
    // A feed on an App Store app, and a cask that matches it, are there to be left out of the
    // written file.
    store.app.feedURL = QUrl(QStringLiteral("https://store.example/feed.xml"));
    // The lower-case name matters: an order by case would put `Hinted` and `Store` before `feedy`.
    AppRecord feedy =
        makeRecord(QStringLiteral("com.feedy"), std::nullopt, UpdateSource::sparkle, QStringLiteral("feedy"));
    feedy.app.feedURL = QUrl(QStringLiteral("https://feedy.example/own.xml"));
    AppRecord hinted =
        makeRecord(QStringLiteral("com.hinted"), std::nullopt, UpdateSource::unknown, QStringLiteral("Hinted"));
    // A second copy with the same bundle id; the export keeps both instead of merging them.
    AppRecord twin =
        makeRecord(QStringLiteral("com.hinted"), std::nullopt, UpdateSource::unknown, QStringLiteral("Hinted"));
    model->setRecords({own, store, feedy, hinted, twin});
    // Given out of order, since the file is expected to list them sorted.
    model->setManualOnlyIDs({QStringLiteral("b"), QStringLiteral("a")});
    defaults.setString(QStringLiteral("appTheme"), QStringLiteral("green"));

    const std::optional<MoveFile> file = exportTo(QStringLiteral("apps"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(center.isExporting());
    QStringList order;
    for (const App &app : file->apps)
        order.append(app.bundleID);
    // By name without regard to case; the two copies in the records' order.
    EXPECT_EQ(order, (QStringList{QStringLiteral("com.feedy"), QStringLiteral("com.hinted"),
                                  QStringLiteral("com.hinted"), QStringLiteral("com.example.store")}));

    const App &feedApp = file->apps[0];
    EXPECT_EQ(feedApp.homebrewToken, QStringLiteral("feedy"));
    // The app's own feed goes before the one in the sources document.
    EXPECT_EQ(feedApp.feedURL, QUrl(QStringLiteral("https://feedy.example/own.xml")));
    EXPECT_EQ(feedApp.webPage, QUrl(QStringLiteral("https://feedy.example/")));
    EXPECT_EQ(feedApp.fileName, QStringLiteral("com.feedy.app"));

    const App &hintedApp = file->apps[1];
    EXPECT_FALSE(hintedApp.homebrewToken);
    // With no feed in the record, the sources document supplies it, and its `owner/hinted` becomes
    // the GitHub page below.
    EXPECT_EQ(hintedApp.feedURL, QUrl(QStringLiteral("https://sources.example/hinted.xml")));
    EXPECT_EQ(hintedApp.webPage, QUrl(QStringLiteral("https://github.com/owner/hinted")));
    EXPECT_EQ(file->apps[2], hintedApp);

    const App &storeApp = file->apps[3];
    EXPECT_TRUE(storeApp.fromAppStore);
    EXPECT_FALSE(storeApp.homebrewToken);
    EXPECT_FALSE(storeApp.feedURL);
    // The cask's token is dropped for an App Store app, yet its homepage still serves as the web
    // page.
    EXPECT_EQ(storeApp.webPage, QUrl(QStringLiteral("https://store.example/")));

    EXPECT_EQ(file->settings.manualOnly, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(file->settings.theme, QStringLiteral("green"));
    // Holds only while the fixture's clock stands still during the export, and on a whole second,
    // because the file keeps no fractions.
    EXPECT_EQ(file->createdAt, Timestamp::fromDateTime(clock.now()));
    ASSERT_EQ(exports().size(), 1);
    // Five records less our own make four; the two copies of com.hinted count separately.
    EXPECT_EQ(exports()[0].outcome, HistoryEntry::Outcome{HistoryEntry::Outcome::Exported{4}});
}

TEST_F(MoveExportTest, ExportNeedsAModelAndRunsOnceAtATime)
{
    // Without Homebrew there are no formulae, so an export without records needs no Brewfile.
    managers.uninstall(QStringLiteral("brew"));
    const std::optional<MoveFile> empty = exportTo(QStringLiteral("empty.quillmoss"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->apps.isEmpty());
    EXPECT_EQ(exports()[0].outcome, HistoryEntry::Outcome{HistoryEntry::Outcome::Exported{0}});
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/empty.Brewfile")));

    // The stand-in npm is slow to list, so the first export is still gathering.
    managers.slowDown(ToolCommand::npmList, std::chrono::milliseconds(300));
    chooser.saved = folder() + QStringLiteral("/twice.quillmoss");
    // A QCoro task starts running when called, so the export is already under way on the next
    // line, before anything waits for it.
    QCoro::Task<void> first = center.exportMoveFile();
    EXPECT_TRUE(center.isExporting());
    // Returns while the first is still busy, without a panel of its own.
    QCoro::waitFor(center.exportMoveFile());
    QCoro::waitFor(std::move(first));
    EXPECT_FALSE(center.isExporting());
    // One request from the empty export above and one from `first`; the call in between added
    // none.
    EXPECT_EQ(chooser.saveRequests.size(), 2);

    // Without a model the export ends before the panel, and must not leave the exporting flag set.
    model.reset();
    QCoro::waitFor(center.exportMoveFile());
    EXPECT_EQ(chooser.saveRequests.size(), 2);
    EXPECT_FALSE(center.isExporting());
}

TEST_F(MoveExportTest, IconsStayWithTheirApps)
{
    // Drawn on the pool in any order; each must land on the app whose bundle it was drawn from.
    MoveCenter::setIconRenderer([](const QString &bundlePath) {
        // The bundle's path serves as its icon, so a swapped icon shows up as another app's path.
        // Empty bytes stand for an app that yields no icon.
        return bundlePath.contains(QStringLiteral("blank")) ? QByteArray() : bundlePath.toUtf8();
    });
    // The renderer is static and would outlive this test. A destructor clears it even when an
    // ASSERT below returns early.
    struct Reset {
        ~Reset() { MoveCenter::setIconRenderer({}); }
    } reset;
    QList<AppRecord> records;
    // Many apps give the pool a chance to finish them out of order; the numbers are padded to two
    // digits, as in `app07`.
    for (int i = 0; i < 40; ++i)
        records.append(makeRecord(QStringLiteral("com.example.app%1").arg(i, 2, 10, QLatin1Char('0'))));
    records.append(makeRecord(QStringLiteral("com.example.blank")));
    model->setRecords(records);

    const std::optional<MoveFile> file = exportTo(QStringLiteral("icons"));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->apps.size(), records.size());
    for (const App &app : file->apps) {
        // An empty rendering must be left out of the file, not stored as an icon of no bytes.
        if (app.bundleID == QStringLiteral("com.example.blank"))
            EXPECT_FALSE(app.icon);
        else
            EXPECT_EQ(app.icon, QStringLiteral("/Applications/%1.app").arg(app.bundleID).toUtf8())
                << qPrintable(app.bundleID);
    }
}
