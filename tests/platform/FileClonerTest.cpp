#include "platform/FileCloner.h"

#include "platform/PrivateSize.h"
#include "support/FileMetadata.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace quillmoss;
using test::readFile;
using test::writeFile;

namespace {

// 2001-02-03 and 2010-11-12, each with a fraction no millisecond clock keeps.
constexpr qint64 accessedAt = 981'158'400'123'456'789;
constexpr qint64 modifiedAt = 1'289'520'000'987'654'321;

bool exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

TEST(FileCloner, FullCopyKeepsModeTimesAttributesAndTheAccessList)
{
    const QString source = test::testRoot() + "/source.db";
    ASSERT_TRUE(writeFile(source, "rows"));
    ASSERT_TRUE(test::setAttribute(source, "user.origin", "sync"));
    const bool hasAcl = test::setAttribute(source, "system.posix_acl_access", test::aclGrantingRead(65534));
    if (!hasAcl) {
        ASSERT_EQ(errno, ENOTSUP);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0640), 0);
    ASSERT_TRUE(test::setFileTimes(source, accessedAt, modifiedAt));

    // Taken before anything reads the files, which may move their access times.
    const std::optional<test::FileMetadata> original = test::fileMetadata(source);

    const QString target = test::testRoot() + "/target.db";
    const Result<void, FileError> copied = FileCloner::system()->copy(source, target);
    ASSERT_TRUE(copied) << copied.error().message().toStdString();

    const std::optional<test::FileMetadata> kept = test::fileMetadata(target);
    EXPECT_EQ(readFile(target), "rows");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept, original);
    EXPECT_EQ(kept->mode, 0640u);
    EXPECT_EQ(kept->modified, modifiedAt);
    EXPECT_EQ(kept->accessed, accessedAt);
    EXPECT_EQ(kept->attributes.value("user.origin"), "sync");
    if (hasAcl) {
        EXPECT_EQ(kept->attributes.value("system.posix_acl_access"), test::aclGrantingRead(65534));
    }
}

TEST(FileCloner, FullCopyLeavesHolesAsHoles)
{
    constexpr qint64 size = 1'000'000'000;
    const QString source = test::testRoot() + "/sparse.img";
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.seek(500'000'000));
    ASSERT_EQ(file.write(QByteArray(8192, 'x')), 8192);
    ASSERT_TRUE(file.resize(size));
    file.close();

    const QString target = test::testRoot() + "/copy.img";
    ASSERT_TRUE(FileCloner::system()->copy(source, target));
    EXPECT_EQ(QFileInfo(target).size(), size);
    EXPECT_LT(test::allocatedBytes(target), 10 * 1024 * 1024);
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.seek(499'999'999));
    EXPECT_EQ(copy.read(8194), '\0' + QByteArray(8192, 'x') + '\0');
}

TEST(FileCloner, RefusesLinksExistingTargetsAndWhatIsNoFile)
{
    const QString folder = test::testRoot();
    ASSERT_TRUE(writeFile(folder + "/data", "data"));
    ASSERT_TRUE(writeFile(folder + "/existing", "keep"));
    ASSERT_TRUE(QFile::link(folder + "/data", folder + "/link-to-data"));
    ASSERT_TRUE(QFile::link(folder + "/elsewhere", folder + "/dangling"));
    ASSERT_TRUE(QDir().mkpath(folder + "/folder"));
    const auto cloner = FileCloner::system();

    struct Case {
        const char *name;
        QString source, target;
    };
    const Case cases[] = {
        {"an existing target", folder + "/data", folder + "/existing"},
        {"a link as the source", folder + "/link-to-data", folder + "/from-link"},
        {"a dangling link as the target", folder + "/data", folder + "/dangling"},
        {"a folder as the source", folder + "/folder", folder + "/from-folder"},
        {"a missing source", folder + "/missing", folder + "/from-missing"},
    };
    for (const Case &c : cases) {
        for (bool clone : {false, true}) {
            const bool made = clone ? bool(cloner->clone(c.source, c.target)) : bool(cloner->copy(c.source, c.target));
            EXPECT_FALSE(made) << c.name << (clone ? " (clone)" : " (copy)");
        }
    }
    EXPECT_EQ(readFile(folder + "/existing"), "keep");
    EXPECT_FALSE(exists(folder + "/from-link"));
    EXPECT_FALSE(exists(folder + "/elsewhere"));
    EXPECT_FALSE(exists(folder + "/from-folder"));
    EXPECT_FALSE(exists(folder + "/from-missing"));
}

TEST(FileCloner, ClonesWhereTheVolumeShares)
{
    const QString source = test::testRoot() + "/source.bin";
    ASSERT_TRUE(writeFile(source, QByteArray(64 * 1024, 'c')));
    ASSERT_TRUE(test::setFileTimes(source, accessedAt, modifiedAt));
    const std::optional<test::FileMetadata> original = test::fileMetadata(source);
    const QString target = test::testRoot() + "/clone.bin";
    const auto cloner = FileCloner::system();
    const Result<void, FileError> cloned = cloner->clone(source, target);

    if (!PrivateSize::system()->clonesFiles(test::testRoot())) {
        // Clone or fail: nothing is left behind for a full copy to trip over, the next file
        // between the same folders fails alike, and the full copy then goes through.
        EXPECT_FALSE(cloned);
        EXPECT_FALSE(exists(target));
        ASSERT_TRUE(writeFile(test::testRoot() + "/second.bin", "second"));
        EXPECT_FALSE(cloner->clone(test::testRoot() + "/second.bin", target));
        EXPECT_FALSE(exists(target));
        EXPECT_TRUE(cloner->copy(test::testRoot() + "/second.bin", target));
        EXPECT_EQ(readFile(target), "second");
        GTEST_SKIP() << "the temporary folder's file system cannot clone files";
    }
    ASSERT_TRUE(cloned) << cloned.error().message().toStdString();
    EXPECT_EQ(test::fileMetadata(target), original);
    EXPECT_EQ(readFile(target), readFile(source));
}
