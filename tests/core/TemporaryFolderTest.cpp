#include "core/TemporaryFolder.h"

#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using test::ScopedEnv;

TEST(TemporaryFolder, ATmpdirNamingNoFolderFallsBackToTmp)
{
    const QString existing = test::testRoot() + QStringLiteral("/own temporary");
    ASSERT_TRUE(QDir().mkpath(existing));
    const struct {
        const char *name;
        std::optional<QString> tmpdir;
        QString expected;
    } cases[] = {
        {"unset", std::nullopt, QStringLiteral("/tmp")},
        {"empty", QString(), QStringLiteral("/tmp")},
        {"a folder that does not exist", test::testRoot() + QStringLiteral("/missing/deeper"), QStringLiteral("/tmp")},
        {"a relative name of nothing", QStringLiteral("no-such-folder-here"), QStringLiteral("/tmp")},
        {"an existing folder", existing + QStringLiteral("/"), existing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(temporaryFolder(), c.expected);
    }
}

TEST(TemporaryFolder, SettlingRepairsOnlyATmpdirThatNamesNothing)
{
    {
        const QString missing = test::testRoot() + QStringLiteral("/missing");
        const ScopedEnv tmpdir("TMPDIR", missing);
        settleTemporaryFolder();
        EXPECT_EQ(qgetenv("TMPDIR"), "/tmp");
        EXPECT_EQ(QDir::tempPath(), QDir(QStringLiteral("/tmp")).canonicalPath());
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
    const QString existing = test::testRoot() + QStringLiteral("/kept//");
    ASSERT_TRUE(QDir().mkpath(existing));
    const ScopedEnv tmpdir("TMPDIR", existing);
    settleTemporaryFolder();
    EXPECT_EQ(qgetenv("TMPDIR"), QFile::encodeName(existing)) << "a usable folder is left as written";
}
