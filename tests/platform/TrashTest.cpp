#include "platform/Trash.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(Trash, MovesAFolderIntoTheUsersTrash)
{
    const QString folder = test::testHome() + "/Snapshot/1.0 20260105T102030Z.data";
    ASSERT_TRUE(test::writeFile(folder + "/App/data.db", "rows"));
    ASSERT_TRUE(Trash::system()->moveToTrash(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString trashed = test::testHome() + "/.local/share/Trash/files/1.0 20260105T102030Z.data";
    EXPECT_EQ(test::readFile(trashed + "/App/data.db"), "rows");
    EXPECT_TRUE(QFileInfo::exists(test::testHome() + "/.local/share/Trash/info/1.0 20260105T102030Z.data.trashinfo"));
}

TEST(Trash, SomethingMissingStaysMissing)
{
    EXPECT_FALSE(Trash::system()->moveToTrash(test::testHome() + "/missing"));
}
