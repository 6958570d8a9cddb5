#include "core/FileTree.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}

} // namespace

TEST(FileTree, CopiesFilesFoldersAndLinksAsTheyAre)
{
    const QString from = test::testRoot() + QStringLiteral("/Tool.app");
    ASSERT_TRUE(test::writeFile(from + QStringLiteral("/Contents/MacOS/Tool"), "#!/bin/sh\n"));
    ASSERT_TRUE(test::writeFile(from + QStringLiteral("/Contents/Info.plist"), "<plist/>"));
    ::chmod(QFile::encodeName(from + QStringLiteral("/Contents/MacOS/Tool")).constData(), 04755);
    ASSERT_TRUE(QFile::link(QStringLiteral("MacOS/Tool"), from + QStringLiteral("/Contents/Current")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/at/all"), from + QStringLiteral("/Contents/Dangling")));
    // A folder the owner may not write into is copied whole all the same, and keeps its mode.
    ::chmod(QFile::encodeName(from + QStringLiteral("/Contents")).constData(), 0555);

    const QString to = test::testRoot() + QStringLiteral("/copy/Tool.app");
    QDir().mkpath(test::testRoot() + QStringLiteral("/copy"));
    ASSERT_TRUE(FileTree::copyItem(from, to).isOk());
    EXPECT_EQ(test::readFile(to + QStringLiteral("/Contents/MacOS/Tool")), "#!/bin/sh\n");
    EXPECT_EQ(test::readFile(to + QStringLiteral("/Contents/Info.plist")), "<plist/>");
    // Executable, but without the set-id bit.
    EXPECT_EQ(modeOf(to + QStringLiteral("/Contents/MacOS/Tool")) & 07777, 0755u);
    EXPECT_EQ(modeOf(to + QStringLiteral("/Contents")) & 07777, 0555u);
    EXPECT_EQ(QFileInfo(to + QStringLiteral("/Contents/Current")).symLinkTarget(),
              to + QStringLiteral("/Contents/MacOS/Tool"));
    EXPECT_TRUE(S_ISLNK(modeOf(to + QStringLiteral("/Contents/Dangling"))));
    EXPECT_EQ(QFileInfo(to + QStringLiteral("/Contents/MacOS/Tool")).lastModified(),
              QFileInfo(from + QStringLiteral("/Contents/MacOS/Tool")).lastModified());

    // Nothing is copied over an existing item.
    const auto again = FileTree::copyItem(from, to);
    ASSERT_FALSE(again.isOk());
    EXPECT_EQ(again.error().path, to);

    EXPECT_TRUE(FileTree::removeItem(from));
    EXPECT_TRUE(FileTree::removeItem(test::testRoot() + QStringLiteral("/copy")));
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(FileTree::removeItem(test::testRoot() + QStringLiteral("/never-there")));
}

TEST(FileTree, RefusesToCopyWhatIsNoFileFolderOrLink)
{
    const QString from = test::testRoot() + QStringLiteral("/Package.pkg");
    QDir().mkpath(from);
    ASSERT_EQ(::mkfifo(QFile::encodeName(from + QStringLiteral("/pipe")).constData(), 0600), 0);
    const auto copied = FileTree::copyItem(from, test::testRoot() + QStringLiteral("/update.pkg"));
    ASSERT_FALSE(copied.isOk());
    EXPECT_EQ(copied.error().path, from + QStringLiteral("/pipe"));
}

TEST(FileTree, RemovingALinkLeavesWhatItPointsAt)
{
    const QString kept = test::testRoot() + QStringLiteral("/kept");
    ASSERT_TRUE(test::writeFile(kept + QStringLiteral("/file"), "stay"));
    const QString folder = test::testRoot() + QStringLiteral("/work");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(kept, folder + QStringLiteral("/link")));
    EXPECT_TRUE(FileTree::removeItem(folder));
    EXPECT_EQ(test::readFile(kept + QStringLiteral("/file")), "stay");
}
