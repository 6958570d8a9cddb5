/*
 * Checks what the backups page shows and how it reacts: row texts, tags, tabs, search, notices,
 * totals, the open group and the cards of returned apps. Most tests write backups and list apps,
 * take a settled page from shownPage(), then act on it and read its rows. Setters such as the
 * filter and query take effect at once, while a change to the folder or the app list goes through
 * a rebuild that has to be waited for. One test holds a build back with a gated size reader to fix
 * the order in which two builds end.
 */
#include "BackupsFixture.h"
#include "backups/BackupState.h"
#include "backups/DataProgress.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>

#include <future>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class BackupsPageTest : public BackupsFixture
{
protected:
    void TearDown() override
    {
        // Entries a test began are dropped before the base checks the builder.
        progress.setEntries({});
        BackupsFixture::TearDown();
    }

    static BackupGroupLine rowOf(const BackupsPagePresenter &page, const QString &id)
    {
        // An id without a row gives a default line, so a missing row fails wherever a text or a
        // true flag is expected.
        for (const BackupGroupLine &row : page.rows()) {
            if (row.id == id)
                return row;
        }
        return {};
    }

    static QStringList visibleIDs(const BackupsPagePresenter &page) { return idsOf(page.visibleGroups()); }

    // The order is all, installed, removed: {2, 1, 1} means two groups, one of each kind.
    static QList<int> counts(const BackupsPagePresenter &page)
    {
        return {page.count(BackupsPagePresenter::Filter::all), page.count(BackupsPagePresenter::Filter::installed),
                page.count(BackupsPagePresenter::Filter::removed)};
    }

    // Installed "Notes" (com.acme.notes) and removed "Editor" (com.acme.editor, sidecar).
    void keepTwoApps()
    {
        builder.kept(QStringLiteral("com.acme.notes"), QStringLiteral("1.0"), day);
        builder.kept(QStringLiteral("com.acme.editor"), QStringLiteral("3.0"), 2 * day);
        builder.sidecar(QStringLiteral("com.acme.editor"), {QStringLiteral("Editor"), QStringLiteral("Editor.app"),
                                                            std::nullopt, std::nullopt, std::nullopt});
        // Only Notes is listed as installed, which is what makes Editor count as removed. Tests
        // also expect Notes first in the list; its backup is a day newer than Editor's.
        list({installed(QStringLiteral("com.acme.notes"), QStringLiteral("notes"))});
    }
};

TEST_F(BackupsPageTest, TheDetailLineSaysWhatIsKeptOrWhatRuns)
{
    const QString id = QStringLiteral("com.acme.app");
    struct Case {
        const char *label;
        bool installed;
        std::optional<Timestamp> removedAt;
        bool sidecar;
        std::optional<DataProgress::Kind> progress;
        bool reinstalling;
        QString expected;
    };
    const Timestamp march4 = Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 4), QTime(9, 0), QTimeZone::utc()));
    // The cases also fix which text wins. Running progress comes before a reinstall, as in
    // "restoring" where both are set, and either replaces the version or removal date. A removal
    // date shows only if the sidecar has one; without it the app is simply not on this Mac.
    const Case cases[] = {
        {"installed", true, std::nullopt, false, std::nullopt, false, "2.1 · 3 kept"},
        {"removed", false, march4, true, std::nullopt, false, "Removed Mar 4 · 3 kept"},
        {"no sidecar", false, std::nullopt, false, std::nullopt, false, "Not on this Mac · 3 kept"},
        {"sidecar without removal", false, std::nullopt, true, std::nullopt, false, "Not on this Mac · 3 kept"},
        {"restoring", true, std::nullopt, false, DataProgress::Kind::restoring, true, "restoring data"},
        {"backing up", false, march4, true, DataProgress::Kind::backingUp, false, "backing up data"},
        {"reinstalling", false, march4, true, std::nullopt, true, "reinstalling"},
    };
    // Two kept versions and a data-only snapshot.
    builder.kept(id, QStringLiteral("2.0"), 2 * day);
    builder.kept(id, QStringLiteral("1.9"), 3 * day);
    // The snapshot counts like a version, so 2.0, 1.9 and this one make the "3 kept" of the
    // expected lines.
    builder.snapshot(id, QStringLiteral("2.1"), day);
    for (const Case &c : cases) {
        // All cases share one folder, so the sidecar of the case before must go, or "no sidecar"
        // would still find the removal date written for "removed".
        QFile::remove(root() + u'/' + id + QStringLiteral("/.quillmoss-app.json"));
        if (c.sidecar)
            builder.sidecar(
                id, {QStringLiteral("App"), QStringLiteral("App.app"), c.removedAt, std::nullopt, std::nullopt});
        list(c.installed ? QList<AppRecord>{installed(id, "App", "2.1", "2100")} : QList<AppRecord>{});
        // Progress outlives each case's page, so a begun entry has to be cleared before the next
        // case.
        progress.setEntries({});
        if (c.progress)
            progress.begin(id, *c.progress);
        model->setReinstallingIDs(c.reinstalling ? IdSet{id} : IdSet{});

        const auto page = shownPage();
        EXPECT_EQ(rowOf(*page, id).detailLine, c.expected) << c.label;
    }
}

TEST_F(BackupsPageTest, ByteCountsAndSearchFocusLeaveTheRowsAlone)
{
    keepTwoApps();
    const QString id = QStringLiteral("com.acme.notes");
    const auto page = shownPage();
    QSignalSpy changes(page.get(), &BackupsPagePresenter::changed);

    // Starting changes the row's text and so signals once. The two updates and the focus change
    // below must leave the count at 1, and clearing the entry brings it to 2.
    progress.begin(id, DataProgress::Kind::backingUp);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(rowOf(*page, id).detailLine, "backing up data");
    // A copy reports its bytes many times a second; the rows do not show them.
    progress.update(id, 100, 1000);
    progress.update(id, 900, 1000);
    page->setSearchFocused(true);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(page->searchFocused());

    progress.clear(id);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(rowOf(*page, id).detailLine, "2.1 · 1 kept");
}

TEST_F(BackupsPageTest, TagsAndIconsTellRemovedAndReturnedApps)
{
    keepTwoApps();
    builder.kept(QStringLiteral("com.acme.back"), QStringLiteral("1.0"), 3 * day, QStringLiteral("notes.db"));
    // The third and fourth fields are the removal and return times: the app left at 1.0, came back
    // at 2.0 and is installed again, which earns it the "Back" tag.
    builder.sidecar(QStringLiteral("com.acme.back"), {QStringLiteral("Back App"), QStringLiteral("Back.app"),
                                                      Timestamp{1.0}, Timestamp{2.0}, std::nullopt});
    builder.keptIcon(QStringLiteral("com.acme.editor"), qRgb(220, 40, 40));
    list({installed(QStringLiteral("com.acme.notes"), QStringLiteral("notes")),
          installed(QStringLiteral("com.acme.back"), QStringLiteral("Back App"))});
    const auto page = shownPage();

    EXPECT_EQ(rowOf(*page, "com.acme.notes").tag, "");
    EXPECT_EQ(rowOf(*page, "com.acme.back").tag, "Back");
    EXPECT_EQ(rowOf(*page, "com.acme.editor").tag, "Removed");
    EXPECT_EQ(rowOf(*page, "com.acme.editor").tagHelp, "Not on this Mac. Its backups are kept until you delete them.");
    EXPECT_EQ(page->returnedIDs(), QStringList{"com.acme.back"});

    // The removed app's kept icon arrives greyed.
    ASSERT_TRUE(eventually([&] { return !page->keptIconURL("com.acme.editor").isEmpty(); }));
    // The icon comes as a data URL, and the part after the first comma is the PNG in base64.
    const QString url = page->keptIconURL("com.acme.editor");
    const QImage icon = QImage::fromData(QByteArray::fromBase64(url.section(u',', 1).toLatin1()), "PNG");
    ASSERT_FALSE(icon.isNull());
    // The icon was kept as a red of 220, 40, 40, so equal channels at its centre can only come
    // from the greying.
    const QRgb pixel = icon.pixel(icon.width() / 2, icon.height() / 2);
    EXPECT_EQ(qRed(pixel), qGreen(pixel));
    EXPECT_EQ(qGreen(pixel), qBlue(pixel));
    EXPECT_TRUE(page->keptIconURL("com.acme.notes").isEmpty());
}

TEST_F(BackupsPageTest, TabsCountEveryGroupAndSayWhyTheListIsEmpty)
{
    builder.kept(QStringLiteral("com.acme.notes"), QStringLiteral("1.0"), day);
    list({installed(QStringLiteral("com.acme.notes"), QStringLiteral("notes"))});
    const auto page = shownPage();

    // One installed group gives one in all, one in installed and none in removed, so the removed
    // tab is empty though backups exist.
    EXPECT_EQ(counts(*page), (QList<int>{1, 1, 0}));
    page->setFilter(BackupsPagePresenter::Filter::removed);
    EXPECT_TRUE(page->visibleGroups().isEmpty());
    EXPECT_EQ(page->noMatchText(), "No removed apps have backups.");
    // A query of blanks counts as no query, so the message still speaks of the tab. A real query
    // such as "zzz" switches it to the general text.
    page->setQuery(QStringLiteral(" \t "));
    EXPECT_EQ(page->noMatchText(), "No removed apps have backups.");
    page->setQuery(QStringLiteral("zzz"));
    EXPECT_EQ(page->noMatchText(), "No backups match.");

    // With no app installed, Notes becomes a removed one and the installed tab runs empty. That
    // tab has no text of its own, so the general one shows even without a query.
    list({});
    settle(*page);
    page->setQuery({});
    page->setFilter(BackupsPagePresenter::Filter::installed);
    EXPECT_TRUE(page->visibleGroups().isEmpty());
    EXPECT_EQ(page->noMatchText(), "No backups match.");
}

TEST_F(BackupsPageTest, TheSearchNarrowsByNameOrIdAndLeavesTheCounts)
{
    keepTwoApps();
    const auto page = shownPage();
    struct Case {
        QString query;
        QStringList expected;
    };
    // The query is trimmed and compared without regard to case. "  edit " finds Editor by name,
    // while "acme.edi" occurs only in its id.
    const Case cases[] = {
        {"", {"com.acme.notes", "com.acme.editor"}},
        {"   ", {"com.acme.notes", "com.acme.editor"}},
        {"NOTES", {"com.acme.notes"}},
        {"  edit ", {"com.acme.editor"}},
        {"acme.edi", {"com.acme.editor"}},
        {"nothing", {}},
    };
    for (const Case &c : cases) {
        page->setQuery(c.query);
        EXPECT_EQ(visibleIDs(*page), c.expected) << c.query.toStdString();
        // The tabs count groups before the search is applied, so even "nothing", which shows no
        // row, leaves 2, 1, 1.
        EXPECT_EQ(counts(*page), (QList<int>{2, 1, 1})) << c.query.toStdString();
    }
}

TEST_F(BackupsPageTest, NoRuleAboveTheFirstVisibleRow)
{
    keepTwoApps();
    const auto page = shownPage();
    EXPECT_FALSE(rowOf(*page, "com.acme.notes").rule);
    EXPECT_TRUE(rowOf(*page, "com.acme.editor").rule);
    // The rule depends on the visible position: Editor is second under all and has one, but
    // becomes first here and loses it.
    page->setFilter(BackupsPagePresenter::Filter::removed);
    EXPECT_FALSE(rowOf(*page, "com.acme.editor").rule);
}

TEST_F(BackupsPageTest, AMissingDriveWithNoGroupShowsOnlyItsNotice)
{
    // For a path of this shape the drive's name is the folder below the user's, so the notice says
    // Backup Disk and not Backups, the last part.
    const QString location = QStringLiteral("/media/%1/Backup Disk/Backups").arg(qEnvironmentVariable("USER", "me"));
    // The location is set before the page is made, so its first build already meets the missing
    // drive.
    defaults.setString(QString::fromUtf16(RollbackStore::locationKey), location);
    const auto page = shownPage();

    EXPECT_TRUE(page->showsDriveNotice());
    EXPECT_EQ(page->driveNotice(), "Backups are kept on Backup Disk, which isn’t connected. Connect it to see them; "
                                   "until then nothing new is kept.");
    EXPECT_FALSE(page->showsEmptyState());
    EXPECT_FALSE(page->hasGroups());
    EXPECT_FALSE(page->showsBackupsOff());

    // Elsewhere the folder's own name stands for the drive.
    EXPECT_EQ(BackupGroupsSource::driveName(QStringLiteral("/srv/kept/Old Backups")), "Old Backups");
}

TEST_F(BackupsPageTest, TheBackupsOffCardNeedsAGroupAndTurnOnKeepsVersions)
{
    model->setKeepPreviousVersion(false);
    auto page = shownPage();
    // Keeping is off, but with no group the empty state takes the card's place.
    EXPECT_FALSE(page->showsBackupsOff());
    EXPECT_TRUE(page->showsEmptyState());

    builder.kept(QStringLiteral("com.acme.notes"), QStringLiteral("1.0"), day);
    // Writing to the folder alone does not tell the page; the bump makes it build again, and the
    // wait below covers that build.
    backupState.bump();
    ASSERT_TRUE(eventually([&] { return page->hasGroups(); }));
    EXPECT_TRUE(page->showsBackupsOff());

    page->turnOnKeeping();
    EXPECT_FALSE(page->showsBackupsOff());
    // The card going away is not enough: the choice must also have reached the stored setting.
    EXPECT_EQ(defaults.boolValue(QStringLiteral("keepPrevious")), true);
}

TEST_F(BackupsPageTest, AFocusRequestClearsTheFilterAndOpensTheGroup)
{
    keepTwoApps();
    auto page = shownPage();
    // Both the tab and the query would hide Notes, so the request has to clear them for the opened
    // group to be seen.
    page->setFilter(BackupsPagePresenter::Filter::removed);
    page->setQuery(QStringLiteral("Editor"));

    model->setBackupsFocusID(QStringLiteral("com.acme.notes"));

    EXPECT_EQ(page->filter(), BackupsPagePresenter::Filter::all);
    EXPECT_EQ(page->query(), "");
    EXPECT_EQ(page->openID(), "com.acme.notes");
    // The request is used up once applied; otherwise the next page to appear would open the same
    // group again.
    EXPECT_FALSE(model->backupsFocusID());
    EXPECT_TRUE(rowOf(*page, "com.acme.notes").open);

    // A request made while another page showed is applied when this one comes on screen.
    page.reset();
    // With the first page destroyed nothing takes the request, so it waits in the model until the
    // next page appears.
    model->setBackupsFocusID(QStringLiteral("com.acme.editor"));
    const auto later = shownPage();
    EXPECT_EQ(later->openID(), "com.acme.editor");
    EXPECT_FALSE(model->backupsFocusID());
    // Two pages appeared, one refresh each; the focus request to the page already on screen added
    // none.
    EXPECT_EQ(returnedRefreshes, 2);
}

TEST_F(BackupsPageTest, TotalsCountForwardCopiesAndRealDataSizes)
{
    const QString id = QStringLiteral("com.acme.notes");
    const QString withData = builder.kept(id, QStringLiteral("1.0"), 2 * day, QStringLiteral("notes.db"));
    builder.forward(id, QStringLiteral("2.0"), day);
    const QString snapshot = builder.snapshot(id, QStringLiteral("1.0"), 3 * day, QStringLiteral("cache.db"));
    // The data lies in a folder beside the kept copy: the last four characters of its path give
    // way to .data, followed by the app id and file name. The fake is keyed by path, so this must
    // match exactly what the page asks for.
    const QString keptData = withData.chopped(4) + QStringLiteral(".data/") + id + QStringLiteral("/notes.db");
    sizes->bytes.insert(keptData, 7000);
    sizes->bytes.insert(snapshot + u'/' + id + QStringLiteral("/cache.db"), 11000);
    const auto page = shownPage();

    const QList<Backup> listed = allKeptVersions(root(), *sizes);
    // The forward copy and the kept 1.0 are versions; the snapshot holds only data and is not
    // listed. The forward copy, a day newer, comes first.
    ASSERT_EQ(listed.size(), 2);
    ASSERT_TRUE(listed.at(0).isForward);
    EXPECT_GT(listed.at(0).size, 0);
    EXPECT_EQ(page->versionsTotal(), listed.at(0).size + listed.at(1).size);
    // Data of a version and data of a snapshot are added together, 18000 bytes here.
    EXPECT_EQ(page->dataTotal(), 7000 + 11000);
}

TEST_F(BackupsPageTest, OpeningSettingsWritesBothKeysFirst)
{
    const auto page = shownPage();
    page->openBackupSettings();
    // The text is recorded while the callback runs, so a match proves that both keys were already
    // written. The single entry proves one opening.
    EXPECT_EQ(settingsOpenings, QStringList{"updates|Backups"});
}

TEST_F(BackupsPageTest, RowTapsOpenOneGroupAndSelectionTapsSelect)
{
    keepTwoApps();
    const auto page = shownPage();
    page->rowTapped(QStringLiteral("com.acme.notes"));
    EXPECT_EQ(page->openID(), "com.acme.notes");
    // A tap on another row moves the opening there, and a second tap on the open row closes it,
    // leaving no id.
    page->rowTapped(QStringLiteral("com.acme.editor"));
    EXPECT_EQ(page->openID(), "com.acme.editor");
    page->rowTapped(QStringLiteral("com.acme.editor"));
    EXPECT_FALSE(page->openID());

    // A group hidden by a tab stays open and shows open again.
    page->rowTapped(QStringLiteral("com.acme.notes"));
    page->setFilter(BackupsPagePresenter::Filter::removed);
    page->setFilter(BackupsPagePresenter::Filter::all);
    EXPECT_TRUE(rowOf(*page, "com.acme.notes").open);
}

TEST_F(BackupsPageTest, ComingBackStartsAfresh)
{
    keepTwoApps();
    auto page = std::make_unique<BackupsPagePresenter>(services());
    page->pageAppeared();
    settle(*page);
    page->setFilter(BackupsPagePresenter::Filter::removed);
    page->setQuery(QStringLiteral("Editor"));
    page->rowTapped(QStringLiteral("com.acme.editor"));
    page->setSearchFocused(true);
    page.reset();

    // The second page uses the same model and defaults as the first, so any choice kept in either
    // would show up here.
    const auto again = shownPage();
    EXPECT_EQ(again->filter(), BackupsPagePresenter::Filter::all);
    EXPECT_EQ(again->query(), "");
    EXPECT_FALSE(again->openID());
    EXPECT_FALSE(again->searchFocused());
    EXPECT_FALSE(again->selecting());
    EXPECT_TRUE(again->selected().isEmpty());
    EXPECT_FALSE(again->refusal());
    EXPECT_TRUE(again->reinstallWithData());
}

// Holds every build that meets `slowPath` until the test opens the gate.
class GatedSize final : public PrivateSize
{
public:
    explicit GatedSize(QString slowPath)
        : m_slowPath(std::move(slowPath))
        , m_open(m_gate.get_future().share())
    {}
    // May be called once only; a second set_value on the same promise throws. After the call no
    // later build waits either.
    void open() { m_gate.set_value(); }

    std::optional<qint64> privateBytes(const QString &path) const override
    {
        // Blocks the thread that does the build, not the test, and only for the one path. The
        // shared future can be waited on from several builds and from a const method.
        if (path == m_slowPath)
            m_open.wait();
        return 0;
    }
    bool clonesFiles(const QString &) const override { return false; }

private:
    QString m_slowPath;
    std::promise<void> m_gate;
    std::shared_future<void> m_open;
};

TEST_F(BackupsPageTest, TheListStaysWhileARebuildRunsAndTheLastBuildWins)
{
    keepTwoApps();
    const auto page = shownPage();
    ASSERT_EQ(page->groups().size(), 2);

    // The first rebuild meets the slow data and waits; the second no longer finds it.
    const QString slow =
        builder.kept(QStringLiteral("com.acme.third"), QStringLiteral("1.0"), 3 * day, QStringLiteral("slow.db"));
    // The path of the new version's data file, formed as the page will ask for it, so the first
    // build stops there.
    const auto gated = std::make_shared<GatedSize>(slow.chopped(4) + QStringLiteral(".data/com.acme.third/slow.db"));
    BackupsPagePresenter::Services held = services();
    held.source.sizes = gated;
    BackupsPagePresenter slowPage(held);
    slowPage.pageAppeared();
    // The first build is held at the gate, so the page is building but has nothing to show yet.
    EXPECT_TRUE(slowPage.source().isBuilding());
    EXPECT_FALSE(slowPage.isBuilt());

    QDir(root() + QStringLiteral("/com.acme.third")).removeRecursively();
    // Editor goes too, so the results differ by more than the slow group: the held build began
    // while all three folders existed, and the new one can find only Notes.
    QDir(root() + QStringLiteral("/com.acme.editor")).removeRecursively();
    slowPage.source().rebuild();
    // This must come true with the gate still closed, which shows that the second build does not
    // wait for the first.
    ASSERT_TRUE(eventually([&] { return slowPage.isBuilt(); }));
    EXPECT_EQ(idsOf(slowPage.groups()), QStringList{"com.acme.notes"});

    // Now the older build ends last. Its result must be dropped, or Editor and the third app would
    // come back into the list.
    gated->open();
    settle(slowPage);
    EXPECT_EQ(idsOf(slowPage.groups()), QStringList{"com.acme.notes"});
}

TEST_F(BackupsPageTest, AReturnedAppsCardTellsItsDataAndOffersItOnlyWhenItCanGoBack)
{
    // Each app left three days ago and came back one day ago, so all three have a return to tell
    // of, whether or not they are installed.
    const Timestamp removed = Timestamp::fromDateTime(builder.ago(3 * day));
    const Timestamp back = Timestamp::fromDateTime(builder.ago(day));
    struct Case {
        const char *name;
        QString id;
        bool installed;
        bool withData;
        QString dataLine;
        bool restores;
    };
    // The clock reads noon; 150 minutes earlier is half past nine of the same day. The time is
    // written as the locale writes it, with a narrow no-break space before the marker.
    const Case cases[] = {
        {"installed with data of today", QStringLiteral("com.acme.notes"), true, true,
         QString::fromUtf8("Data from today, 9:30\u202fAM is kept."), true},
        {"installed without data", QStringLiteral("com.acme.bare"), true, false, QString(), false},
        {"not installed, with data", QStringLiteral("com.acme.gone"), false, true,
         QString::fromUtf8("Data from today, 9:30\u202fAM is kept."), false},
    };
    QList<AppRecord> records;
    for (const Case &c : cases) {
        // A snapshot gives the app data to offer; a version kept without a data file gives it
        // none, which leaves the card's data line empty.
        if (c.withData)
            builder.snapshot(c.id, QStringLiteral("1.0"), Minutes(150));
        else
            builder.kept(c.id, QStringLiteral("1.0"), Minutes(150));
        builder.sidecar(c.id, {QStringLiteral("Sidecar"), QStringLiteral("Sidecar.app"), removed, back, std::nullopt});
        if (c.installed)
            records.append(installed(c.id, QStringLiteral("Notes")));
    }
    list(records);
    const auto page = shownPage();
    for (const Case &c : cases) {
        const ReturnedAppLine card = page->returnedCard(c.id);
        // An installed app is called by its record's name, Notes; without a record the name falls
        // back to the one in the sidecar.
        EXPECT_EQ(card.nameLine, c.installed ? "Notes is back." : "Sidecar is back.") << c.name;
        EXPECT_EQ(card.dataLine, c.dataLine) << c.name;
        // Restoring needs both the data and an installed app to put it into. The app that is gone
        // still tells of its data but does not offer it.
        EXPECT_EQ(card.restores, c.restores) << c.name;
    }
}

} // namespace
