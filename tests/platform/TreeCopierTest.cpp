#include "platform/TreeCopier.h"

#include "platform/SystemPaths.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::readFile;
using test::writeFile;

namespace {

bool copyWith(TreeCopier &copier, const QString &source, const QString &target)
{
    return QCoro::waitFor(copier.copy(source, target));
}

} // namespace

TEST(TreeCopier, CopiesATreeWithItsLinksAndModes)
{
    const QString source = test::testRoot() + "/source/com.example.app";
    ASSERT_TRUE(writeFile(source + "/1.0.zip", "zip"));
    ASSERT_TRUE(writeFile(source + "/.quillmoss-app.json", "{}"));
    ASSERT_TRUE(writeFile(source + "/Snapshot/1.0 20240101T000000Z.data/manifest.json", "{\"complete\":true}"));
    ASSERT_TRUE(QFile::setPermissions(source + "/1.0.zip", QFile::ReadOwner));
    ASSERT_TRUE(QFile::link("1.0.zip", source + "/latest"));

    const auto copier = TreeCopier::system(SystemPaths::fromEnvironment());
    const QString target = test::testRoot() + "/target/com.example.app";
    ASSERT_TRUE(QDir().mkpath(test::testRoot() + "/target"));
    ASSERT_TRUE(copyWith(*copier, source, target));

    EXPECT_EQ(readFile(target + "/1.0.zip"), "zip");
    EXPECT_EQ(readFile(target + "/.quillmoss-app.json"), "{}");
    EXPECT_EQ(readFile(target + "/Snapshot/1.0 20240101T000000Z.data/manifest.json"), "{\"complete\":true}");
    EXPECT_EQ(QFileInfo(target + "/1.0.zip").permissions(), QFileInfo(source + "/1.0.zip").permissions());
    EXPECT_EQ(QFileInfo(target + "/latest").symLinkTarget(), target + "/1.0.zip");
    EXPECT_TRUE(QFileInfo(target + "/latest").isSymLink());
}

TEST(TreeCopier, MergesIntoAFolderAlreadyThere)
{
    const QString source = test::testRoot() + "/source/app";
    const QString target = test::testRoot() + "/target/app";
    ASSERT_TRUE(writeFile(source + "/2.0.zip", "new"));
    ASSERT_TRUE(writeFile(target + "/1.0.zip", "old"));

    const auto copier = TreeCopier::system(SystemPaths::fromEnvironment());
    ASSERT_TRUE(copyWith(*copier, source, target));
    EXPECT_EQ(readFile(target + "/1.0.zip"), "old");
    EXPECT_EQ(readFile(target + "/2.0.zip"), "new");
    // Onto the folder, not into a folder below it.
    EXPECT_FALSE(QFileInfo::exists(target + "/app"));
}

TEST(TreeCopier, OnlyTheExitStatusCounts)
{
    test::FakeTools tools;
    SystemPaths paths = SystemPaths::fromEnvironment();
    const struct Case {
        const char *name;
        test::FakeTool tool;
        bool copied;
    } cases[] = {
        {"silent failure", {.exitCode = 1}, false},
        {"talkative success", {.standardError = "cp: warning\n", .exitCode = 0}, true},
        {"killed", {.script = "kill -9 $$\n"}, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(paths.setToolPath(Tool::Cp, tools.add("cp", c.tool)));
        const auto copier = TreeCopier::system(paths);
        EXPECT_EQ(copyWith(*copier, "/from/a", "/to/a"), c.copied) << c.name;
    }
    const QStringList expected{"-a", "--reflink=auto", "-T", "--", "/from/a", "/to/a"};
    ASSERT_EQ(tools.calls("cp").size(), 3);
    for (const QStringList &call : tools.calls("cp"))
        EXPECT_EQ(call, expected);
}

TEST(TreeCopier, FailsWithoutACopyTool)
{
    const QString source = test::testRoot() + "/source/app";
    ASSERT_TRUE(writeFile(source + "/1.0.zip", "zip"));
    SystemPaths paths = SystemPaths::fromEnvironment();
    ASSERT_TRUE(paths.setToolPath(Tool::Cp, test::testRoot() + "/no-such-cp"));
    EXPECT_FALSE(copyWith(*TreeCopier::system(paths), source, test::testRoot() + "/target"));
    EXPECT_FALSE(copyWith(*TreeCopier::system(SystemPaths::fromEnvironment()), source + "/missing",
                          test::testRoot() + "/target"));
    EXPECT_FALSE(QFileInfo::exists(test::testRoot() + "/target"));
}
