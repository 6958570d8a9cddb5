#include "platform/LibarchiveExtractor.h"
#include "support/ArchiveBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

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

QByteArray padded(QByteArray bytes)
{
    bytes.append(QByteArray((512 - bytes.size() % 512) % 512, '\0'));
    return bytes;
}

QByteArray tarHeader(const QByteArray &name, qint64 size, char type)
{
    QByteArray header(512, '\0');
    const auto put = [&](int at, const QByteArray &field) { header.replace(at, field.size(), field); };
    put(0, name);
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
    put(136, "00000000000");
    put(148, "        ");
    header[156] = type;
    put(257, QByteArray("ustar\0"
                        "00",
                        8));
    int sum = 0;
    for (const char c : header)
        sum += quint8(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    return header;
}

QByteArray paxRecord(const QByteArray &key, const QByteArray &value)
{
    const QByteArray body = ' ' + key + '=' + value + '\n';
    qsizetype length = body.size() + 1;
    while (QByteArray::number(length).size() + body.size() != length)
        length = QByteArray::number(length).size() + body.size();
    return QByteArray::number(length) + body;
}

// A pax tar of one sparse file "big" of `realSize` bytes whose only data is `data` at `at`,
// written by hand: a writer of sparse entries reads every byte of the file's length.
QByteArray sparseTar(qint64 realSize, qint64 at, const QByteArray &data)
{
    const QByteArray pax = paxRecord("GNU.sparse.major", "1") + paxRecord("GNU.sparse.minor", "0")
                           + paxRecord("GNU.sparse.name", "big")
                           + paxRecord("GNU.sparse.realsize", QByteArray::number(realSize));
    const QByteArray map = padded("1\n" + QByteArray::number(at) + '\n' + QByteArray::number(data.size()) + '\n');
    return tarHeader("PaxHeaders/big", pax.size(), 'x') + padded(pax)
           + tarHeader("GNUSparseFile.0/big", map.size() + data.size(), '0') + map + padded(data)
           + QByteArray(1024, '\0');
}

quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray littleEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// A zip of one file "app" holding `data`, stored or deflated, whose headers claim `claimed`
// bytes unpacked.
QByteArray zipClaiming(const QByteArray &data, bool deflated, quint32 claimed)
{
    // qCompress gives a length, a zlib header, raw deflate and a checksum: the middle is a zip's.
    const QByteArray packed = deflated ? qCompress(data).mid(6).chopped(4) : data;
    const QByteArray sizes = littleEndian(crc32Of(data), 4) + littleEndian(packed.size(), 4) + littleEndian(claimed, 4);
    const QByteArray method = littleEndian(deflated ? 8 : 0, 2);
    const QByteArray local = littleEndian(0x04034b50, 4) + littleEndian(20, 2) + littleEndian(0, 2) + method
                             + littleEndian(0, 4) + sizes + littleEndian(3, 2) + littleEndian(0, 2) + "app";
    const QByteArray central = littleEndian(0x02014b50, 4) + littleEndian(20, 2) + littleEndian(20, 2)
                               + littleEndian(0, 2) + method + littleEndian(0, 4) + sizes + littleEndian(3, 2)
                               + littleEndian(0, 6) + littleEndian(0, 2) + littleEndian(0100644u << 16, 4)
                               + littleEndian(0, 4) + "app";
    const QByteArray end = littleEndian(0x06054b50, 4) + littleEndian(0, 4) + littleEndian(1, 2) + littleEndian(1, 2)
                           + littleEndian(central.size(), 4) + littleEndian(local.size() + packed.size(), 4)
                           + littleEndian(0, 2);
    return local + packed + central + end;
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
    // Without a bound on what it may unpack, which would refuse this zip before the watch did.
    const LibarchiveExtractor::Bounds unbounded;
    const auto stopped = LibarchiveExtractor(free + 1'000'000'000).extract(f.archive, f.into, unbounded);
    ASSERT_FALSE(stopped.isOk());
    EXPECT_EQ(stopped.error(), lowSpaceReason());
    // Checked every 64 MiB, so it stopped well before the end (the file may still have its
    // full length, with nothing stored past where writing stopped).
    struct stat status = {};
    ::stat(QFile::encodeName(f.into + QStringLiteral("/zeros")).constData(), &status);
    EXPECT_LE(qint64(status.st_blocks) * 512, LibarchiveExtractor::spaceCheckInterval + 1024 * 1024);

    QDir(f.into).removeRecursively();
    QDir().mkpath(f.into);
    EXPECT_TRUE(LibarchiveExtractor(0).extract(f.archive, f.into, unbounded).isOk());
}

TEST(ArchiveExtractor, RefusesWhatUnpacksBeyondItsDataOrItsSizeWithinASecond)
{
    constexpr qint64 fourTiB = 4LL << 40;
    const struct {
        const char *name;
        QByteArray archive;
        // The refusal names the entry.
        const char *entry;
    } cases[] = {
        {"sparse.tar", sparseTar(fourTiB, 0, "hello"), "big: "},
        {"far-data.tar", sparseTar(fourTiB, fourTiB - 5, "hello"), "big: "},
        {"deflated.zip", zipClaiming("hello", true, 0xFFFFFFF0), "app: "},
        {"stored.zip", zipClaiming("hello", false, 0xFFFFFFF0), "app: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Folders f = folders(QString::fromLatin1(c.name));
        test::writeFile(f.archive, c.archive);
        const auto started = std::chrono::steady_clock::now();
        const auto extracted = LibarchiveExtractor().extract(f.archive, f.into);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        ASSERT_FALSE(extracted.isOk());
        EXPECT_TRUE(extracted.error().startsWith(QLatin1String(c.entry))) << extracted.error().toStdString();
        // Nothing of the claimed length was made, not even as a hole.
        for (const QString &name : QDir(f.into).entryList(QDir::Files))
            EXPECT_LE(QFileInfo(f.into + u'/' + name).size(), 5) << name.toStdString();
    }
}

TEST(ArchiveExtractor, WritesASparseEntryWithinTheBoundAsDataAndHoles)
{
    const Folders f = folders(QStringLiteral("honest-sparse.tar"));
    constexpr qint64 size = 8 * 1024 * 1024;
    test::writeFile(f.archive, sparseTar(size, 1024 * 1024, "hello"));
    ASSERT_TRUE(LibarchiveExtractor().extract(f.archive, f.into).isOk());
    const QString big = f.into + QStringLiteral("/big");
    EXPECT_EQ(QFileInfo(big).size(), size);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(1024 * 1024), QByteArray(1024 * 1024, '\0'));
    EXPECT_EQ(file.read(5), "hello");
    struct stat status = {};
    ::stat(QFile::encodeName(big).constData(), &status);
    EXPECT_LT(qint64(status.st_blocks) * 512, 1024 * 1024);
}
