#include "platform/LibarchiveExtractor.h"
#include "support/ArchiveBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;
using test::ArchiveBuilder;
using Format = ArchiveBuilder::Format;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}

struct Folders {
    QString archive;
    QString into;
    QString outside;
};

Folders folders(const QString &name)
{
    Folders f{test::testRoot() + u'/' + name,
              test::testRoot() + QStringLiteral("/work/") + name + QStringLiteral("/unpacked"),
              test::testRoot() + QStringLiteral("/outside")};
    QDir().mkpath(f.into);
    test::writeFile(f.outside + QStringLiteral("/secret"), "keep me");
    return f;
}

} // namespace

TEST(ArchiveExtractor, ExtractsFilesFoldersAndLinksAsTheyWere)
{
    for (const Format format : {Format::zip, Format::tarGz}) {
        SCOPED_TRACE(format == Format::zip ? "zip" : "tar.gz");
        const Folders f = folders(format == Format::zip ? QStringLiteral("a.zip") : QStringLiteral("a.tgz"));
        ArchiveBuilder()
            .folder(QStringLiteral("./Notes.app/"))
            .file(QStringLiteral("Notes.app/Contents/MacOS/Notes"), "binary", 0755)
            .file(QStringLiteral("Notes.app/Contents/Info.plist"), "<plist/>")
            .file(QStringLiteral("Notes.app/Contents/Helper"), "setuid", 04755)
            .file(QStringLiteral("Notes.app/Contents/Shared"), "anyone may write", 0666)
            .folder(QStringLiteral("Notes.app/Contents/Locked"), 0555)
            .file(QStringLiteral("Notes.app/Contents/Locked/inside"), "filled all the same")
            .symlink(QStringLiteral("Notes.app/Contents/Current"), QStringLiteral("MacOS/Notes"))
            .symlink(QStringLiteral("Notes.app/Contents/Up"), QStringLiteral("../../Notes.app"))
            .write(f.archive, format);
        ASSERT_TRUE(LibarchiveExtractor().extract(f.archive, f.into).isOk());
        const QString app = f.into + QStringLiteral("/Notes.app/Contents");
        EXPECT_EQ(test::readFile(app + QStringLiteral("/MacOS/Notes")), "binary");
        EXPECT_EQ(modeOf(app + QStringLiteral("/MacOS/Notes")) & 0111, 0111u);
        EXPECT_EQ(test::readFile(app + QStringLiteral("/Info.plist")), "<plist/>");
        // Set-id bits never come out of a download.
        EXPECT_EQ(modeOf(app + QStringLiteral("/Helper")) & 07777, 0755u);
        // Nor write access for others.
        EXPECT_EQ(modeOf(app + QStringLiteral("/Shared")) & 07777, 0644u);
        EXPECT_EQ(test::readFile(app + QStringLiteral("/Locked/inside")), "filled all the same");
        EXPECT_EQ(QFileInfo(app + QStringLiteral("/Current")).symLinkTarget(), app + QStringLiteral("/MacOS/Notes"));
        EXPECT_TRUE(S_ISLNK(modeOf(app + QStringLiteral("/Up"))));
    }
}

TEST(ArchiveExtractor, KeepsHardLinksInsideAndDropsSpecialFiles)
{
    const Folders f = folders(QStringLiteral("special.tgz"));
    ArchiveBuilder()
        .file(QStringLiteral("data/original"), "shared")
        .hardlink(QStringLiteral("data/copy"), QStringLiteral("data/original"))
        .fifo(QStringLiteral("data/pipe"))
        .write(f.archive, Format::tarGz);
    ASSERT_TRUE(LibarchiveExtractor().extract(f.archive, f.into).isOk());
    EXPECT_EQ(test::readFile(f.into + QStringLiteral("/data/copy")), "shared");
    EXPECT_FALSE(QFileInfo::exists(f.into + QStringLiteral("/data/pipe")));
}

TEST(ArchiveExtractor, AHostileEntryEndsTheExtractionAndNothingIsWrittenOutside)
{
    const struct Case {
        const char *name;
        ArchiveBuilder archive;
        const char *entry;
    } cases[] = {
        {"climbing name", ArchiveBuilder().file(QStringLiteral("ok"), "1").file(QStringLiteral("../../x"), "x"),
         "../../x"},
        {"absolute name", ArchiveBuilder().file(QStringLiteral("/abs/x"), "x"), "/abs/x"},
        {"write through a link",
         ArchiveBuilder()
             .symlink(QStringLiteral("lnk"), QStringLiteral("../outside"))
             .file(QStringLiteral("lnk/x"), "x"),
         "lnk"},
        {"write through a link that stays inside",
         ArchiveBuilder()
             .folder(QStringLiteral("inner"))
             .symlink(QStringLiteral("lnk"), QStringLiteral("inner"))
             .file(QStringLiteral("lnk/x"), "x"),
         "lnk/x"},
        {"link to an absolute place", ArchiveBuilder().symlink(QStringLiteral("abs"), QStringLiteral("/tmp")), "abs"},
        // "sub/deep/up" leads back to "sub", so each climb after it reads one folder deeper
        // than it is: as written, each link stays inside.
        {"a chain of links that leads out",
         ArchiveBuilder()
             .folder(QStringLiteral("sub/deep"))
             .symlink(QStringLiteral("sub/deep/up"), QStringLiteral(".."))
             .folder(QStringLiteral("Evil.app"))
             .symlink(QStringLiteral("Evil.app/Contents"),
                      QStringLiteral("../sub/deep/up/deep/up/../../../../outside")),
         "Evil.app/Contents"},
        {"hard link out", ArchiveBuilder().hardlink(QStringLiteral("h"), QStringLiteral("../../outside/secret")), "h"},
        {"hard link to nothing extracted", ArchiveBuilder().hardlink(QStringLiteral("h"), QStringLiteral("missing")),
         "h"},
    };
    for (const Format format : {Format::zip, Format::tarGz}) {
        for (const Case &c : cases) {
            // Zip has no hard links: such an entry arrives as an empty file, which is harmless.
            const bool expressible = format == Format::tarGz || !QByteArray(c.name).startsWith("hard link");
            SCOPED_TRACE(std::string(c.name) + (format == Format::zip ? " in zip" : " in tar.gz"));
            const Folders f = folders(QStringLiteral("%1-%2").arg(int(format)).arg(QString::fromLatin1(c.name)));
            const QStringList before = test::folderSnapshot(f.outside);
            ASSERT_TRUE(c.archive.write(f.archive, format));
            const auto result = LibarchiveExtractor().extract(f.archive, f.into);
            if (expressible) {
                ASSERT_FALSE(result.isOk());
                EXPECT_TRUE(result.error().startsWith(QString::fromLatin1(c.entry))) << result.error().toStdString();
            }
            EXPECT_EQ(test::folderSnapshot(f.outside), before);
            EXPECT_FALSE(QFileInfo::exists(test::testRoot() + QStringLiteral("/x")));
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs/x")));
        }
    }
}

TEST(ArchiveExtractor, LinksThatLeadThroughOtherLinksAndStayInsideAreKept)
{
    for (const Format format : {Format::zip, Format::tarGz}) {
        SCOPED_TRACE(format == Format::zip ? "zip" : "tar.gz");
        const Folders f = folders(format == Format::zip ? QStringLiteral("chain.zip") : QStringLiteral("chain.tgz"));
        const QString framework = QStringLiteral("Notes.app/Contents/Frameworks/Kit.framework");
        ArchiveBuilder()
            .file(framework + QStringLiteral("/Versions/A/Resources/Info.plist"), "<plist/>")
            .symlink(framework + QStringLiteral("/Versions/Current"), QStringLiteral("A"))
            .symlink(framework + QStringLiteral("/Resources"), QStringLiteral("Versions/Current/Resources"))
            .folder(QStringLiteral("sub/deep"))
            .symlink(QStringLiteral("sub/deep/up"), QStringLiteral(".."))
            .symlink(QStringLiteral("far"), QStringLiteral("sub/deep/up/deep/up/deep/up/.."))
            // Links that lead nowhere lead nowhere outside either.
            .symlink(QStringLiteral("loop"), QStringLiteral("loop"))
            .symlink(QStringLiteral("dangling"), QStringLiteral("missing/deeper"))
            .write(f.archive, format);
        const auto result = LibarchiveExtractor().extract(f.archive, f.into);
        ASSERT_TRUE(result.isOk()) << result.error().toStdString();
        EXPECT_EQ(test::readFile(f.into + u'/' + framework + QStringLiteral("/Resources/Info.plist")), "<plist/>");
        EXPECT_EQ(QFileInfo(f.into + QStringLiteral("/far")).canonicalFilePath(),
                  QFileInfo(f.into).canonicalFilePath());
    }
}

TEST(ArchiveExtractor, ADamagedOrUnknownArchiveFailsWithTheLibrarysReason)
{
    const Folders f = folders(QStringLiteral("bad.zip"));
    ArchiveBuilder().file(QStringLiteral("big"), QByteArray(100'000, 'a')).write(f.archive, Format::tarGz);
    QByteArray bytes = test::readFile(f.archive);
    bytes.truncate(bytes.size() / 2);
    test::writeFile(f.archive, bytes);
    const auto truncated = LibarchiveExtractor().extract(f.archive, f.into);
    ASSERT_FALSE(truncated.isOk());
    EXPECT_FALSE(truncated.error().isEmpty());

    test::writeFile(f.archive, "just some text, no archive at all");
    const auto unknown = LibarchiveExtractor().extract(f.archive, f.into);
    ASSERT_FALSE(unknown.isOk());
    EXPECT_TRUE(unknown.error().contains(QStringLiteral("Unrecognized archive format")))
        << unknown.error().toStdString();
}

TEST(ArchiveExtractor, StopsWhenTheDiskWouldKeepTooLittleFreeSpace)
{
    const Folders f = folders(QStringLiteral("bomb.zip"));
    // 80 MB of zeros packs into a few hundred kilobytes.
    ArchiveBuilder().file(QStringLiteral("zeros"), QByteArray(80'000'000, '\0')).write(f.archive, Format::zip);
    const qint64 free = availableBytes(f.into).value_or(0);
    const auto stopped = LibarchiveExtractor(free + 1'000'000'000).extract(f.archive, f.into);
    ASSERT_FALSE(stopped.isOk());
    EXPECT_EQ(stopped.error(), lowSpaceReason());
    // Checked every 64 MiB, so it stopped well before the end (the file may still have its
    // full length, with nothing stored past where writing stopped).
    struct stat status = {};
    ::stat(QFile::encodeName(f.into + QStringLiteral("/zeros")).constData(), &status);
    EXPECT_LE(qint64(status.st_blocks) * 512, LibarchiveExtractor::spaceCheckInterval + 1024 * 1024);

    QDir(f.into).removeRecursively();
    QDir().mkpath(f.into);
    EXPECT_TRUE(LibarchiveExtractor(0).extract(f.archive, f.into).isOk());
}
