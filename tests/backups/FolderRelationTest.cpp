#include "backups/FolderRelation.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(FolderRelation, ComparesFoldersByIdentityThroughLinks)
{
    const QString root = test::testRoot();
    ASSERT_TRUE(QDir().mkpath(root + "/store/app"));
    ASSERT_TRUE(QDir().mkpath(root + "/storeroom"));
    ASSERT_TRUE(test::writeFile(root + "/store/file", "x"));
    ASSERT_TRUE(QFile::link(root + "/store", root + "/link"));
    ASSERT_TRUE(QFile::link(root, root + "/store/app/up"));
    ASSERT_TRUE(QDir().mkpath(root + "/elsewhere"));
    ASSERT_TRUE(QFile::link(root + "/store/app", root + "/elsewhere/into"));

    using R = FolderRelation;
    const struct Case {
        const char *path;
        const char *folder;
        R relation;
    } cases[] = {
        {"/store", "/store", R::same},
        {"/link", "/store", R::same},
        {"/store", "/link/", R::same},
        {"/store/app", "/store", R::inside},
        {"/link/app", "/store", R::inside},
        {"/store/file", "/link", R::inside},
        {"/store/new/deeper", "/store", R::inside},
        {"/link/new", "/store/new", R::same},
        {"/link/new/deeper", "/store/new", R::inside},
        {"/store/newer", "/store/new", R::unrelated},
        {"/storeroom", "/store", R::unrelated},
        {"/store", "/store/app", R::unrelated},
        // A link inside the folder that leads back above it leaves the folder.
        {"/store/app/up/storeroom", "/store", R::unrelated},
        {"/store/app/up/store/app", "/store", R::inside},
        // ".." after a link climbs from where the link leads, as the system resolves it.
        {"/elsewhere/into/..", "/store", R::same},
        {"/elsewhere/into/../file", "/store", R::inside},
        {"/elsewhere/into/../new", "/store", R::inside},
        {"/store/app/../../storeroom", "/store", R::unrelated},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(folderRelation(root + c.path, root + c.folder), c.relation) << c.path << " to " << c.folder;
    }
    EXPECT_EQ(folderRelation("store", root + "/store"), std::nullopt);
    EXPECT_EQ(folderRelation(root + "/store", ""), std::nullopt);
    // Below a name that is not there, ".." cannot be placed.
    EXPECT_EQ(folderRelation(root + "/store/new/../app", root + "/store"), std::nullopt);
}
