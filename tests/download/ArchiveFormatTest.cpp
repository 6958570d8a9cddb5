#include "download/ArchiveFormat.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;
using Format = ArchiveFormat::Case;

namespace quillmoss {
inline void PrintTo(Format format, std::ostream *out)
{
    *out << rawValue(format).toStdString();
}
} // namespace quillmoss

namespace {

// `size` bytes: `start` at the beginning, zeros after.
QByteArray bytesStarting(QByteArray start, qsizetype size)
{
    start.resize(std::max(size, start.size()), '\0');
    return start;
}

QByteArray ustarHead(qsizetype size)
{
    QByteArray head = bytesStarting("name.txt", size);
    if (size >= 262)
        head.replace(257, 5, "ustar");
    return head;
}

} // namespace

TEST(ArchiveFormat, ClassifiesByMagicFirstThenByExtension)
{
    const QByteArray koly = bytesStarting("koly", 512);
    const struct {
        const char *name;
        QByteArray head;
        QByteArray tail;
        const char *extension;
        Format format;
    } cases[] = {
        {"disk-image trailer beats a zip head", "PK\x03\x04rest", koly, "zip", Format::diskImage},
        {"a trailer short of 512 bytes is none", "", koly.left(511), "zip", Format::zip},
        {"xar package", "xar!\x00\x1c", "", "", Format::package},
        {"zip local header", "PK\x03\x04", "", "", Format::zip},
        {"empty zip", "PK\x05\x06", "", "dmg", Format::zip},
        {"spanned zip", "PK\x07\x08", "", "", Format::zip},
        {"PK and one byte is no zip", "PK\x03", "", "dmg", Format::diskImage},
        {"Apple Archive", "AA01", "", "", Format::appleArchive},
        {"Apple Archive, YAA", "YAA1", "", "", Format::appleArchive},
        {"pbzx stream", "pbzx", "", "", Format::appleArchive},
        {"pbz4 stream", "pbz4", "", "", Format::appleArchive},
        {"pbz with another fourth byte", "pbzq", "", "zip", Format::zip},
        {"pbz alone is too short", "pbz", "", "", Format::diskImage},
        {"gzip whatever the name", "\x1f\x8b\x08", "", "dmg", Format::tar},
        {"bzip2", "BZh9", "", "pkg", Format::tar},
        {"xz",
         QByteArray("\xfd"
                    "7zXZ\x00\x00",
                    7),
         "", "", Format::tar},
        {"ustar at 257 in a 262-byte head", ustarHead(262), "", "bin", Format::tar},
        {"a shorter head falls through to the name", ustarHead(261), "", "zip", Format::zip},
        {"package by name", "", "", "mpkg", Format::package},
        {"zip by name", "", "", "zip", Format::zip},
        {"tar by name", "", "", "tbz2", Format::tar},
        {"lzma by name", "", "", "lzma", Format::tar},
        {"Apple Archive by name", "", "", "yaa", Format::appleArchive},
        {"disk image by name", "", "", "dmg", Format::diskImage},
        {"anything else", "plain text", "", "txt", Format::diskImage},
        {"no extension", "", "", "", Format::diskImage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchiveFormat::classify(c.head, c.tail, QString::fromLatin1(c.extension)), c.format);
    }
}

TEST(ArchiveFormat, DetectsFilesByTheirBytesAndName)
{
    QByteArray image = bytesStarting("PK\x03\x04", 4096);
    image.replace(image.size() - 512, 4, "koly");
    const struct {
        const char *fileName;
        QByteArray bytes;
        Format format;
    } cases[] = {
        {"download", "PK\x03\x04 zipped", Format::zip},
        {"Tiny.dmg", "PK\x03", Format::diskImage},
        {"Archive.bin", ustarHead(300), Format::tar},
        {"Archive.ZIP", ustarHead(261), Format::zip},
        {"Image.zip", image, Format::diskImage},
        {"Small.dmg", bytesStarting("koly", 300), Format::diskImage},
        {"Release.tar.gz", "not really gzip", Format::tar},
        {"Setup.PKG", "", Format::package},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = test::testRoot() + u'/' + QString::fromLatin1(c.fileName);
        ASSERT_TRUE(test::writeFile(path, c.bytes));
        EXPECT_EQ(ArchiveFormat::detect(path), c.format);
    }
}

TEST(ArchiveFormat, AnUnreadableOrSpecialFileIsKnownByNameAlone)
{
    EXPECT_EQ(ArchiveFormat::detect(test::testRoot() + QStringLiteral("/missing.zip")), Format::zip);
    // A FIFO never holds the caller: it is not read at all.
    const QString fifo = test::testRoot() + QStringLiteral("/planted.tgz");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ArchiveFormat::detect(fifo), Format::tar);
    const QString folder = test::testRoot() + QStringLiteral("/Folder.pkg");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(ArchiveFormat::detect(folder), Format::package);
}

TEST(ArchiveFormat, PathExtensionIsWhatFollowsTheLastDotOfTheName)
{
    const struct {
        const char *path;
        const char *extension;
    } cases[] = {
        {"/a/b/Release.tar.gz", "gz"},
        {"Setup.PKG", "PKG"},
        {"/a.b/name", ""},
        {"/x/.hidden", ""},
        {"trailing.", ""},
        {"App.app", "app"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArchiveFormat::pathExtension(QString::fromLatin1(c.path)), QString::fromLatin1(c.extension))
            << c.path;
}
