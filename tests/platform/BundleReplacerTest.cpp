#include "platform/BundleReplacer.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class BundleReplacerTest : public ::testing::Test
{
protected:
    QString applications() const { return testRoot() + "/Applications"; }
    QString installed() const { return applications() + "/Editor.app"; }

    std::unique_ptr<BundleReplacer> replacer = BundleReplacer::system();
};

TEST_F(BundleReplacerTest, TheAppKeepsItsPathWhereverTheReplacementLies)
{
    QTemporaryDir memory(QStringLiteral("/dev/shm/quillmoss-test-XXXXXX"));
    struct Case {
        const char *name;
        QString folder;
    };
    const Case cases[] = {
        {"same volume", testRoot() + "/work"},
        {"another volume", memory.isValid() ? memory.path() : QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.isEmpty())
            continue;
        ASSERT_TRUE(writeFile(installed() + "/Contents/MacOS/Editor", "old"));
        ASSERT_TRUE(writeFile(applications() + "/Other.app/keep", "other"));
        const QString replacement = c.folder + "/Editor.app";
        ASSERT_TRUE(writeFile(replacement + "/Contents/MacOS/Editor", "new"));
        const ino_t parent = inodeOf(applications());

        const Result<void, SystemError> replaced = replacer->replace(installed(), replacement);

        ASSERT_TRUE(replaced) << replaced.error().message().toStdString();
        EXPECT_EQ(readFile(installed() + "/Contents/MacOS/Editor"), QByteArray("new"));
        EXPECT_EQ(entries(applications()), (QStringList{"Editor.app", "Other.app"}));
        EXPECT_EQ(inodeOf(applications()), parent);
        QDir(installed()).removeRecursively();
        QDir(replacement).removeRecursively();
    }
}

TEST_F(BundleReplacerTest, AFailedReplaceChangesNothingAndSaysWhy)
{
    const QString replacement = testRoot() + "/work/Editor.app";
    ASSERT_TRUE(writeFile(replacement + "/Contents/MacOS/Editor", "new"));
    ASSERT_TRUE(QDir().mkpath(applications()));

    const Result<void, SystemError> replaced = replacer->replace(installed(), replacement);

    ASSERT_FALSE(replaced);
    ASSERT_TRUE(replaced.error().underlying);
    EXPECT_EQ(replaced.error().underlying->code, ENOENT);
    EXPECT_TRUE(entries(applications()).isEmpty());
    EXPECT_EQ(readFile(replacement + "/Contents/MacOS/Editor"), QByteArray("new"));
}

} // namespace
