#include "platform/UserFolders.h"

#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(UserFolders, LieUnderTheXdgFoldersAndAreMadeOnlyWhenAsked)
{
    const QString home = test::testHome();
    const UserFolders folders;
    struct Case {
        QString (UserFolders::*folder)(UserFolders::Create) const;
        QString expected;
    } cases[] = {
        {&UserFolders::applicationSupport, home + "/.local/share/Quillmoss"},
        {&UserFolders::caches, home + "/.cache/Quillmoss"},
        {&UserFolders::preferences, home + "/.config/Quillmoss/Preferences"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ((folders.*c.folder)(UserFolders::Create::No), c.expected);
        EXPECT_FALSE(QFileInfo::exists(c.expected)) << c.expected.toStdString();
        EXPECT_EQ((folders.*c.folder)(UserFolders::Create::Yes), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.expected.toStdString();
    }
}

TEST(UserFolders, AnswersEmptyWhenAFolderCannotBeMade)
{
    // A file where the cache folder should be: nothing may be written "into" it.
    const QString blocker = test::testRoot() + "/not-a-folder";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker));
    const UserFolders folders;
    qputenv("XDG_CACHE_HOME", old);

    EXPECT_EQ(folders.caches(), blocker + "/Quillmoss");
    EXPECT_EQ(folders.caches(UserFolders::Create::Yes), "");
    EXPECT_EQ(folders.applicationSupport(UserFolders::Create::Yes), test::testHome() + "/.local/share/Quillmoss");
}
