#include "platform/SevenZipDiskImageMounter.h"
#include "platform/UnpackBound.h"
#include "support/Await.h"
#include "support/DiskImageBuilder.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmoss;

namespace {

struct Image {
    QString path;
    QString mountPoint;
};

// A disk image of `tree` (made by `fill` in a fresh folder), and an empty mount point.
template <typename Fill>
Image makeImage(const QString &name, Fill fill)
{
    const QString source = test::testRoot() + QStringLiteral("/source-") + name;
    QDir().mkpath(source);
    fill(source);
    Image image{test::testRoot() + QStringLiteral("/") + name + QStringLiteral(".dmg"),
                test::testRoot() + QStringLiteral("/work-") + name + QStringLiteral("/mnt")};
    test::DiskImageBuilder::build(source, image.path, QStringLiteral("Notes Installer"));
    QDir().mkpath(image.mountPoint);
    return image;
}

Result<void, ToolFailure> attach(DiskImageMounter &mounter, const Image &image)
{
    return test::settle(mounter.attach(image.path, image.mountPoint));
}

} // namespace

TEST(DiskImageMounter, AttachesTheVolumeAtTheMountPointAndDetachRemovesIt)
{
    const Image image = makeImage(QStringLiteral("notes"), [](const QString &source) {
        test::writeFile(source + QStringLiteral("/Notes.app/Contents/Info.plist"), "<plist/>");
        test::writeFile(source + QStringLiteral("/Read Me.txt"), "hello");
        QFile::link(QStringLiteral("Notes.app/Contents"), source + QStringLiteral("/inside"));
    });
    SevenZipDiskImageMounter mounter{SystemPaths()};
    ASSERT_TRUE(attach(mounter, image).isOk());
    EXPECT_EQ(test::readFile(image.mountPoint + QStringLiteral("/Notes.app/Contents/Info.plist")), "<plist/>");
    EXPECT_EQ(test::readFile(image.mountPoint + QStringLiteral("/Read Me.txt")), "hello");
    EXPECT_EQ(QFileInfo(image.mountPoint + QStringLiteral("/inside")).symLinkTarget(),
              image.mountPoint + QStringLiteral("/Notes.app/Contents"));

    mounter.detach(image.mountPoint);
    EXPECT_FALSE(QFileInfo::exists(image.mountPoint));
    EXPECT_FALSE(QFileInfo::exists(SevenZipDiskImageMounter::stagingFolder(image.mountPoint)));
    EXPECT_EQ(
        QDir(QFileInfo(image.mountPoint).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

TEST(DiskImageMounter, AFailedAttachLeavesNothingAttached)
{
    const QString outside = test::testRoot() + QStringLiteral("/outside");
    test::writeFile(outside + QStringLiteral("/secret"), "keep me");
    const struct {
        const char *name;
        std::function<void(const QString &)> fill;
        bool isImage;
    } cases[] = {
        {"not an image", nullptr, false},
        {"a link that leads out",
         [&](const QString &source) {
             QFile::link(QStringLiteral("../../../outside"), source + QStringLiteral("/up"));
         },
         true},
    };
    SevenZipDiskImageMounter mounter{SystemPaths()};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Image image = makeImage(QString::fromLatin1(c.name).replace(u' ', u'-'), [&](const QString &source) {
            if (c.fill)
                c.fill(source);
        });
        if (!c.isImage)
            test::writeFile(image.path, "plain text, not a disk image");
        const auto attached = attach(mounter, image);
        ASSERT_FALSE(attached.isOk());
        EXPECT_EQ(attached.error().kind, ToolFailure::Kind::failed);
        EXPECT_NE(attached.error().exitStatus, 0);
        EXPECT_TRUE(attached.error().output.value_or(QString()).contains(QStringLiteral("ERROR")))
            << attached.error().output.value_or(QString()).toStdString();
        // The mount point is as it was, and 7-Zip's folder is gone.
        EXPECT_TRUE(QDir(image.mountPoint).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(SevenZipDiskImageMounter::stagingFolder(image.mountPoint)));
        EXPECT_EQ(test::readFile(outside + QStringLiteral("/secret")), "keep me");
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("secret")});
    }
}

TEST(DiskImageMounter, AMissingToolIsALaunchFailure)
{
    const Image image = makeImage(QStringLiteral("missing-tool"), [](const QString &) {});
    SystemPaths paths;
    paths.setToolPath(Tool::SevenZip, test::testRoot() + QStringLiteral("/no/7zz"));
    SevenZipDiskImageMounter mounter(paths);
    const auto attached = attach(mounter, image);
    ASSERT_FALSE(attached.isOk());
    EXPECT_EQ(attached.error().kind, ToolFailure::Kind::notStarted);
    EXPECT_EQ(attached.error().tool, test::testRoot() + QStringLiteral("/no/7zz"));
}

TEST(DiskImageMounter, StopsSevenZipWhenTheDiskFillsUp)
{
    test::FakeTools tools;
    SystemPaths paths;
    // A 7-Zip that lists nothing, then would go on writing for a long time.
    paths.setToolPath(Tool::SevenZip, tools.add(QStringLiteral("7zz"), {.sleep = std::chrono::seconds(30),
                                                                        .script = "[ \"$1\" = l ] && exit 0"}));
    const qint64 free = availableBytes(test::testRoot()).value_or(0);
    SevenZipDiskImageMounter mounter(paths, free + 1'000'000'000);
    const Image image = makeImage(QStringLiteral("full"), [](const QString &) {});
    const auto attached = test::settleWithin(mounter.attach(image.path, image.mountPoint), std::chrono::seconds(10));
    ASSERT_TRUE(attached.has_value());
    ASSERT_FALSE(attached->isOk());
    EXPECT_EQ(attached->error().output, lowSpaceReason());
    EXPECT_FALSE(QFileInfo::exists(SevenZipDiskImageMounter::stagingFolder(image.mountPoint)));
}

// Checked on a 7-Zip that ends by itself: one stopped early may not have recorded its call yet.
TEST(DiskImageMounter, CallsSevenZipWithTheImageAfterTheLastSwitch)
{
    test::FakeTools tools;
    SystemPaths paths;
    paths.setToolPath(Tool::SevenZip, tools.add(QStringLiteral("7zz")));
    SevenZipDiskImageMounter mounter(paths);
    const Image image = makeImage(QStringLiteral("-o-switch-like"), [](const QString &) {});
    static_cast<void>(attach(mounter, image));
    // "--" before the image, whatever its name: to list it, then to extract it.
    EXPECT_EQ(tools.calls(QStringLiteral("7zz")),
              (QList<QStringList>{{QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"),
                                   QStringLiteral("--"), image.path},
                                  {QStringLiteral("x"), QStringLiteral("-y"),
                                   QStringLiteral("-o") + SevenZipDiskImageMounter::stagingFolder(image.mountPoint),
                                   QStringLiteral("--"), image.path}}));
}

TEST(DiskImageMounter, RefusesAnImageThatUnpacksFarBeyondItsSizeWithinASecond)
{
    // 2^31 zero sectors: a terabyte, in an image of some 1.5 KB.
    const Image image{test::testRoot() + QStringLiteral("/zero-fill.dmg"),
                      test::testRoot() + QStringLiteral("/work-zero-fill/mnt")};
    ASSERT_TRUE(test::DiskImageBuilder::zeroFill(image.path, 1LL << 31));
    QDir().mkpath(image.mountPoint);
    // Should the bound fail, the space watch still stops 7-Zip within a quarter of a gigabyte.
    const qint64 free = availableBytes(test::testRoot()).value_or(0);
    SevenZipDiskImageMounter mounter(SystemPaths(), free - 256 * 1024 * 1024);
    const auto started = std::chrono::steady_clock::now();
    const auto attached = test::settleWithin(mounter.attach(image.path, image.mountPoint), std::chrono::seconds(5));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_TRUE(attached.has_value());
    ASSERT_FALSE(attached->isOk());
    EXPECT_EQ(attached->error().output,
              QStringLiteral("the disk image unpacks to more than %1 bytes").arg(unpackBoundFor(0)));
    EXPECT_TRUE(QDir(image.mountPoint).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(SevenZipDiskImageMounter::stagingFolder(image.mountPoint)));
}
