/*
 * Feeds downloads of many kinds to unpack and checks what it hands on: the path of an app, the
 * path of a package, or an error text. Archives, packages and disk images are built for real under
 * the test root, and describe turns the answer into one line with that root left out. The
 * fixture's folder, /work/unpacked in those lines, receives what is unpacked and outlives a single
 * call, so tests that unpack repeatedly empty it where leftovers could blur the next answer. What
 * remains in it afterwards shows whether images were detached.
 */
#include "UnpackFixture.h"

#include "support/ArchiveBuilder.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using Format = ArchiveBuilder::Format;

namespace {

// The identifier of the wanted app; a bundle with another identifier is refused as a different
// app.
const QString notes = QStringLiteral("com.example.notes");

QString downloadPath(const QString &name)
{
    return testRoot() + QStringLiteral("/downloads/") + name;
}

// A bundle made in a scratch folder, for archives to take in.
QString scratchApp(const QString &name, const QString &identifier)
{
    // Kept outside the unpack folder, so a bundle found there can only have come out of the
    // archive.
    return UnpackFixture::app(testRoot() + QStringLiteral("/scratch/") + name, name, identifier);
}

} // namespace

using Unpack = UnpackFixture;

TEST_F(Unpack, FindsTheAppAtAnyDepthOfAZipOrTarArchive)
{
    const QString bundle = scratchApp(QStringLiteral("Notes"), notes);
    for (const Format format : {Format::zip, Format::tarGz}) {
        SCOPED_TRACE(format == Format::zip ? "zip" : "tar.gz");
        // The tar.gz is called plain "Notes", so its format cannot be told from an extension.
        const QString file =
            downloadPath(format == Format::zip ? QStringLiteral("Notes.zip") : QStringLiteral("Notes"));
        ArchiveBuilder()
            .tree(bundle, QStringLiteral("Notes 2.0/Notes.app"))
            .file(QStringLiteral("Notes 2.0/Read Me.txt"), "hello")
            .write(file, format);
        EXPECT_EQ(describe(unpack(file)), QStringLiteral("app /work/unpacked/Notes 2.0/Notes.app"));
        // Both rounds expect the same path, so an app left by the zip round could make the tar
        // round pass without extracting a thing.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

TEST_F(Unpack, ADownloadedPackageIsCopiedAsTheUpdatesPackage)
{
    // The download's own name is dropped and its extension put in lower case: "Notes Suite.MPKG"
    // becomes update.mpkg, while "Notes Setup.pkg" becomes update.pkg.
    const struct {
        const char *name;
        const char *answer;
    } cases[] = {
        {"Notes Setup.pkg", "package /work/unpacked/update.pkg"},
        {"Notes Suite.MPKG", "package /work/unpacked/update.mpkg"},
    };
    // Built once: the package records when it was made, so two builds can differ.
    const QByteArray package = packageBytes();
    for (const auto &c : cases) {
        const QString file = downloadPath(QString::fromLatin1(c.name));
        writeFile(file, package);
        EXPECT_EQ(describe(unpack(file)), QString::fromLatin1(c.answer)) << c.name;
    }
    // The folder is not emptied between the rounds, so the copy from the first one is still here
    // to compare byte for byte.
    EXPECT_EQ(readFile(folder + QStringLiteral("/update.pkg")), package);
}

TEST_F(Unpack, AZipHoldingOnlyAPackageHandsItOnWhereItLies)
{
    const QString file = downloadPath(QStringLiteral("Notes.zip"));
    // Unlike a package downloaded directly, this one is not copied to update.pkg: extraction has
    // already put it in the folder, so its own path, subfolder and name included, is the answer.
    ArchiveBuilder().file(QStringLiteral("Installer/Notes Setup.pkg"), packageBytes()).write(file, Format::zip);
    EXPECT_EQ(describe(unpack(file)), QStringLiteral("package /work/unpacked/Installer/Notes Setup.pkg"));
}

TEST_F(Unpack, AZipHoldingADiskImageGivesACopyOfItsAppAndDetachesIt)
{
    const QString image =
        diskImage(QStringLiteral("inner"), [](const QString &volume) { app(volume, QStringLiteral("Notes"), notes); });
    const QString file = downloadPath(QStringLiteral("Notes.zip"));
    ArchiveBuilder().file(QStringLiteral("Notes.dmg"), readFile(image)).write(file, Format::zip);

    const auto answer = unpack(file);
    ASSERT_TRUE(answer.isOk()) << describe(answer).toStdString();
    // The copy lies in a folder with a random UUID in its name, so the path is matched by its
    // shape: groups of 8, 4, 4, 4 and 12 upper-case hex digits. The test root is cut off first, as
    // it differs between runs.
    static const QRegularExpression copy(
        QStringLiteral("^/work/unpacked/quillmoss-image-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}/Notes\\.app$"));
    EXPECT_TRUE(copy.match(answer->mid(testRoot().size())).hasMatch()) << answer->toStdString();
    EXPECT_TRUE(QFileInfo::exists(*answer + QStringLiteral("/Contents/Info.plist")));
    // Nothing of the image is left attached: its folder holds the copy alone.
    EXPECT_EQ(QDir(QFileInfo(*answer).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Notes.app")});
}

TEST_F(Unpack, ADiskImageWithoutTheAppHandsOnTheOnePackageItChooses)
{
    // Hints are tried before the top level, and the top level before the folders below it. Hints
    // are paths within the volume, and one that matches no file is passed over: Missing.pkg is
    // absent, so Packages/Hinted.mpkg is taken although Top.pkg exists. Below the top a package
    // counts only when it is the sole one; with a/One.pkg and b/Two.pkg there is no choice to
    // make, and the update fails. The copy keeps its file name but loses its subfolders.
    const struct {
        const char *name;
        QStringList packages;
        QStringList hints;
        const char *answer;
    } cases[] = {
        {"two packages below the top",
         {"a/One.pkg", "b/Two.pkg"},
         {},
         "The download didn’t contain the app. Report it if it keeps happening."},
        {"one package below the top", {"deep/er/Only.pkg"}, {}, "package /work/unpacked/Only.pkg"},
        {"the top wins, its extension in capitals",
         {"sub/Other.pkg", "Setup.PKG"},
         {},
         "package /work/unpacked/Setup.PKG"},
        {"a hint wins over the top",
         {"Top.pkg", "Packages/Hinted.mpkg"},
         {"Missing.pkg", "Packages/Hinted.mpkg"},
         "package /work/unpacked/Hinted.mpkg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString image = diskImage(QString::fromLatin1(c.name).replace(u' ', u'-'), [&](const QString &volume) {
            for (const QString &package : c.packages)
                writeFile(volume + u'/' + package, packageBytes());
        });
        EXPECT_EQ(describe(unpack(image, notes, std::nullopt, c.hints)), QString::fromUtf8(c.answer));
        // The image is detached on every way out; only the copy, if any, is left.
        const QStringList left = leftInFolder();
        EXPECT_FALSE(left.contains(QStringLiteral("mnt")));
        // One entry at most: the copied package, or nothing in the case that ends in an error.
        EXPECT_LE(left.size(), 1) << left.join(u' ').toStdString();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

TEST_F(Unpack, AnotherAppIsNamedAndANewMajorAppIsRefused)
{
    const QString other = scratchApp(QStringLiteral("Other"), QStringLiteral("com.example.other"));
    const QString zip = downloadPath(QStringLiteral("Other.zip"));
    ArchiveBuilder().tree(other, QStringLiteral("Other.app")).write(zip, Format::zip);
    const QString otherText =
        QStringLiteral("The update’s download is Other, a different app, so Quillmoss didn’t install it.");
    EXPECT_EQ(describe(unpack(zip)), otherText);

    // The zip left its extracted app here; without a fresh folder the check for an empty one below
    // would fail.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString image = diskImage(QStringLiteral("other"), [](const QString &volume) {
        app(volume, QStringLiteral("Other"), QStringLiteral("com.example.other"));
    });
    EXPECT_EQ(describe(unpack(image)), otherText);
    EXPECT_EQ(leftInFolder(), QStringList());

    // The identifier is the wanted one, so the refusal as a different app does not apply. What
    // counts is the name: the image holds "Notes 7", while the naming triple tells of "Notes
    // 6.app" with versions 6.2 and 7.0, so the major number belongs to the app's name and the new
    // one would not replace the old.
    const QString major = diskImage(QStringLiteral("major"), [](const QString &volume) {
        app(volume, QStringLiteral("Notes 7"), QStringLiteral("com.example.notes"));
    });
    const SparkleInstall::NamingTriple naming{QStringLiteral("Notes 6.app"), QStringLiteral("6.2"),
                                              QStringLiteral("7.0")};
    EXPECT_EQ(describe(unpack(major, notes, naming)),
              QStringLiteral("This version comes as a separate app, so it installs next to the one you have. Download "
                             "it yourself."));
    EXPECT_EQ(leftInFolder(), QStringList());
}

TEST_F(Unpack, AnUnrecognisedDownloadIsAttachedAndFailsToOpen)
{
    const QString file = downloadPath(QStringLiteral("download.bin"));
    writeFile(file, "an error page from a web server, not an update");
    const QString text = describe(unpack(file));
    // Only the start is compared, since the rest is the attaching tool's own wording.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn’t open the downloaded update. Try again, or report it if it "
                                               "keeps happening. ERROR:")))
        << text.toStdString();
    // Nothing was attached, so nothing is detached: the empty mount point is the caller's to remove.
    EXPECT_EQ(leftInFolder(), QStringList{QStringLiteral("mnt")});
    EXPECT_TRUE(QDir(folder + QStringLiteral("/mnt")).isEmpty());

    // A damaged zip is the extractor's failure, with its reason.
    writeFile(downloadPath(QStringLiteral("broken.zip")), QByteArray("PK\x03\x04", 4) + QByteArray(64, 'x'));
    EXPECT_TRUE(describe(unpack(downloadPath(QStringLiteral("broken.zip"))))
                    .startsWith(QStringLiteral("Couldn’t open the downloaded update.")));
}

TEST_F(Unpack, AnAppleArchiveIsExtractedByTheArchiveTool)
{
    const QString file = downloadPath(QStringLiteral("Notes.aar"));
    writeFile(file, "AA01 archive");
    // No archive tool on this system: the launch error, as it is.
    EXPECT_EQ(describe(unpack(file)), QStringLiteral("file error ") + paths.toolPath(Tool::Aa));

    FakeTools tools;
    // The script finds the target in $5 because the arguments are extract, -i, the file, -d and
    // the folder, as the recorded call confirms. In a raw string the backslash and line break
    // reach the shell unchanged, which joins the two lines into one command.
    paths.setToolPath(Tool::Aa, tools.add(QStringLiteral("aa"), {.script = R"(
        mkdir -p "$5/Notes.app/Contents"
        printf '<plist><dict><key>CFBundleIdentifier</key><string>com.example.notes</string></dict></plist>' \
            > "$5/Notes.app/Contents/Info.plist")"}));
    EXPECT_EQ(describe(unpack(file)), QStringLiteral("app /work/unpacked/Notes.app"));
    EXPECT_EQ(tools.calls(QStringLiteral("aa")), (QList<QStringList>{{QStringLiteral("extract"), QStringLiteral("-i"),
                                                                      file, QStringLiteral("-d"), folder}}));

    // The test leaves the Notes.app of the run before in the folder, yet the answer is an error:
    // the tool's exit code decides, not what can be found there.
    tools.add(QStringLiteral("aa"), {.standardError = "aa: archive is corrupt\n", .exitCode = 1});
    EXPECT_EQ(describe(unpack(file)), QStringLiteral("Couldn’t open the downloaded update. Try again, or report it if "
                                                     "it keeps happening. aa: archive is corrupt"));
}
