#include "checker/UpdateChecker.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

void writeFile(const QString &path, qsizetype bytes)
{
    test::writeFile(path, QByteArray(bytes, 'x'));
}

TEST(SizeOnDisk, CountsAllocatedBytesOfVisibleFilesInsideTheBundle)
{
    const QString bundle = test::testRoot() + "/Sized.app";
    writeFile(bundle + "/Contents/MacOS/Sized", 10000);
    writeFile(bundle + "/Contents/Resources/a.txt", 1);
    writeFile(bundle + "/.hidden/big", 1 << 20);
    writeFile(bundle + "/Contents/.DS_Store", 1 << 20);

    const auto size = measureSizeOnDisk(QUrl::fromLocalFile(bundle));
    ASSERT_TRUE(size.has_value());
    // Whole blocks: at least the bytes written, far below the hidden megabytes.
    EXPECT_GE(*size, 10001);
    EXPECT_LT(*size, 1 << 19);
}

TEST(SizeOnDisk, NothingForEmptyHiddenOnlyOrMissingFolders)
{
    const QString empty = test::testRoot() + "/Empty.app";
    QDir().mkpath(empty + "/Contents/MacOS");
    const QString hiddenOnly = test::testRoot() + "/Hidden.app";
    writeFile(hiddenOnly + "/.secret", 5000);

    EXPECT_EQ(measureSizeOnDisk(QUrl::fromLocalFile(empty)), std::nullopt);
    EXPECT_EQ(measureSizeOnDisk(QUrl::fromLocalFile(hiddenOnly)), std::nullopt);
    EXPECT_EQ(measureSizeOnDisk(QUrl::fromLocalFile(test::testRoot() + "/Missing.app")), std::nullopt);
    EXPECT_EQ(measureSizeOnDisk(QUrl("https://example.com/App.app")), std::nullopt);
}

} // namespace
} // namespace quillmoss
