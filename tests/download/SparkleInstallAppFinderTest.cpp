/*
 * Checks how the wanted app is picked from an unpacked download, how the apps of a folder are
 * listed, and how a zip file is recognised. Bundles are built on disk below the test root, and the
 * finder's answer is turned into one text so that a table can hold paths and failures alike. The
 * finder searches nested folders, so each search gets a folder of its own and does not meet the
 * bundles of another.
 */
#include "download/SparkleInstallAppFinder.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::SparkleInstall;
using test::AppBundleBuilder;

namespace {

QString folderNamed(const QString &name)
{
    const QString folder = test::testRoot() + u'/' + name;
    QDir().mkpath(folder);
    return folder;
}

QString app(const QString &folder, const QString &name, const QString &identifier)
{
    return AppBundleBuilder(name).identifier(identifier).build(folder);
}

// What findApp answered, as one text: the bundle's path below the test root, or the failure.
QString answer(const Result<QString, SparkleInstall::Failure> &found)
{
    // Cutting off the root keeps the slash after it, so an answer reads like
    // "/1/deep/er/Notes.app".
    if (found)
        return found->mid(test::testRoot().size());
    if (found.error().kind == SparkleInstall::Failure::Case::newMajorApp)
        return QStringLiteral("newMajorApp ") + found.error().text;
    if (found.error().kind == SparkleInstall::Failure::Case::noBundleInArchive)
        return QStringLiteral("noBundleInArchive");
    // No row expects this text, so a failure of an unforeseen kind shows up as a mismatch.
    return QStringLiteral("another failure");
}

const QString notes = QStringLiteral("com.example.notes");
// With this naming, "Notes 7.app" counts as the next major version of "Notes 6.app": the numbers
// in the names are the majors of 6.2 and 7.0.
const NamingTriple notes6{QStringLiteral("Notes 6.app"), QStringLiteral("6.2"), QStringLiteral("7.0")};

} // namespace

TEST(SparkleInstallAppFinder, FindsTheWantedAppOrTellsWhyNot)
{
    // The identifier alone does not settle the answer. Given the naming, a bundle with the wanted
    // identifier but the name "Notes 7" is reported as a new major app, and so is one with another
    // identifier. Without the naming, that other identifier is simply not found.
    const struct {
        const char *name;
        QList<std::pair<const char *, QString>> apps; // path below the folder, identifier
        std::optional<NamingTriple> naming;
        const char *answer;
    } cases[] = {
        {"the wanted one among others",
         {{"Aardvark", QStringLiteral("com.example.a")}, {"deep/er/Notes", notes}, {"Zebra", QStringLiteral("z")}},
         std::nullopt,
         "/1/deep/er/Notes.app"},
        {"only another app with an unrelated name",
         {{"Calendar", QStringLiteral("com.example.cal")}},
         notes6,
         "noBundleInArchive"},
        {"the wanted app under a new major name", {{"Notes 7", notes}}, notes6, "newMajorApp Notes 7.app"},
        {"the same name needs no naming check", {{"Notes 6", notes}}, notes6, "/4/Notes 6.app"},
        {"another identifier under a new major name",
         {{"Notes 7", QStringLiteral("com.example.notes7")}},
         notes6,
         "newMajorApp Notes 7.app"},
        {"without names there is no new major app",
         {{"Notes 7", QStringLiteral("com.example.notes7")}},
         std::nullopt,
         "noBundleInArchive"},
        {"bundles are not looked into",
         {{"Outer.app/Contents/Helpers/Notes", notes}},
         std::nullopt,
         "noBundleInArchive"},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Folders are numbered from 1 in table order, and the expected paths "/1/..." and "/4/..."
        // contain that number. A row added or moved above them changes what they must say.
        const QString folder = folderNamed(QString::number(++index));
        for (const auto &[path, identifier] : c.apps) {
            const QString relative = QString::fromLatin1(path);
            // Splits "deep/er/Notes" into the folder to build in and the bundle name. For the row
            // with Outer.app, the folder lies inside another bundle, where the search must not go.
            const QString parent = QFileInfo(folder + u'/' + relative).path();
            app(parent, QFileInfo(relative).fileName(), identifier);
        }
        EXPECT_EQ(answer(findApp(folder, notes, c.naming)), QString::fromLatin1(c.answer));
    }
    // A folder that does not exist is answered like one without apps, not with a failure of its
    // own.
    EXPECT_EQ(answer(findApp(test::testRoot() + QStringLiteral("/missing"), notes, std::nullopt)),
              QStringLiteral("noBundleInArchive"));
    // The extension is "app" exactly.
    const QString upper = folderNamed(QStringLiteral("upper"));
    // The builder writes the usual lower-case extension, so the bundle is renamed afterwards.
    ASSERT_TRUE(QDir(upper).rename(app(upper, QStringLiteral("Notes"), notes), upper + QStringLiteral("/Notes.APP")));
    EXPECT_EQ(answer(findApp(upper, notes, std::nullopt)), QStringLiteral("noBundleInArchive"));
}

TEST(SparkleInstallAppFinder, ALinkIsNeverTakenForTheApp)
{
    // A link to the installed app would pass every check of the new bundle and be swapped in.
    const QString installed = app(folderNamed(QStringLiteral("Applications")), QStringLiteral("Notes"), notes);
    const QString folder = folderNamed(QStringLiteral("unpacked"));
    ASSERT_TRUE(QFile::link(installed, folder + QStringLiteral("/Notes.app")));
    const QString elsewhere = folderNamed(QStringLiteral("elsewhere"));
    app(elsewhere, QStringLiteral("Notes"), notes);
    // The second link leads to a plain folder with a real Notes.app in it. Following it would find
    // an app that lies outside the unpacked folder.
    ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/linked-folder")));
    EXPECT_EQ(answer(findApp(folder, notes, std::nullopt)), QStringLiteral("noBundleInArchive"));
}

TEST(SparkleInstallAppFinder, ListsTheAppsOfAFolderForAPeek)
{
    TrustStore store(TrustStore::defaultFolder());
    ASSERT_TRUE(store.createKey(QStringLiteral("maker"), SealAnchor::developer, QStringLiteral("ABCDE12345")));
    const QString folder = folderNamed(QStringLiteral("peek"));
    const QString wanted = AppBundleBuilder(QStringLiteral("Notes"))
                               .identifier(notes)
                               .shortVersion(QStringLiteral("7.0"))
                               .build(folder + QStringLiteral("/Notes 7"));
    // The seal is made after the bundle is built because it covers the content. It is also where
    // the team expected below comes from.
    ASSERT_TRUE(CodeSigner::sign(
        wanted, {notes, QStringLiteral("ABCDE12345"), QStringLiteral("Developer ID Application: Example (ABCDE12345)")},
        store, QStringLiteral("maker")));
    // A bundle whose property list cannot be parsed is still listed, with an empty identifier and
    // no team.
    const QString nameless = folder + QStringLiteral("/Bare.app");
    test::writeFile(nameless + QStringLiteral("/Contents/Info.plist"), "not a property list");

    const AppScanner::Scanner scanner(SystemPaths(test::systemRoot()), test::testHome(), {});
    const AppsInFolder seen = listApps(folder, notes, scanner);
    ASSERT_TRUE(seen.app.has_value());
    EXPECT_EQ(seen.app->bundleIdentifier, notes);
    EXPECT_EQ(seen.app->shortVersion, QStringLiteral("7.0"));
    // Entries carry the file name without its folder: Notes.app lies one level deeper, in "Notes
    // 7", and still comes after Bare.app.
    const QList<HomebrewDownloadCheck::FoundApp> expected{
        {QStringLiteral("Bare.app"), QString(), std::nullopt},
        {QStringLiteral("Notes.app"), notes, QStringLiteral("ABCDE12345")},
    };
    EXPECT_EQ(seen.apps, expected);

    // The wanted app is absent when no identifier matches, even though the folder does hold apps.
    EXPECT_FALSE(listApps(folder, QStringLiteral("com.example.absent"), scanner).app.has_value());
}

TEST(SparkleInstallAppFinder, TellsAZipFileByItsFirstFourBytes)
{
    // The "r" of "rest" ends the escape before it; a digit or a letter from a to f there would be
    // read as part of the byte. An archive without entries starts with its end record instead of a
    // local header, and is expected not to count.
    const struct {
        const char *name;
        QByteArray bytes;
        bool zip;
    } cases[] = {
        {"local header", QByteArray("PK\x03\x04rest"), true},
        {"empty zip", QByteArray("PK\x05\x06", 4), false},
        {"too short", QByteArray("PK\x03"), false},
        {"empty", QByteArray(), false},
    };
    for (const auto &c : cases) {
        const QString path = test::testRoot() + u'/' + QString::fromLatin1(c.name);
        test::writeFile(path, c.bytes);
        EXPECT_EQ(isZipFile(path), c.zip) << c.name;
    }
    // A file that cannot be opened is reported as no zip file.
    EXPECT_FALSE(isZipFile(test::testRoot() + QStringLiteral("/missing")));
}
