#include "backups/PreferencesExport.h"

#include "platform/PlistUserDefaults.h"
#include "platform/PropertyList.h"
#include "platform/UserFolders.h"
#include "support/FakeTools.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;

namespace {

const QString domain = QStringLiteral("com.acme.editor");

QString settingsFolder()
{
    return testRoot() + "/store/com.acme.editor/2.0.settings";
}

// An XML property list of exactly `size` bytes: one setting padded to fit, or no setting.
QByteArray plistOfSize(qint64 size, bool withSetting = true)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const QByteArray tail = "</dict>\n</plist>\n";
    // The size is ignored here, since an empty dictionary has nothing to pad.
    if (!withSetting)
        return head + tail;
    const QByteArray open = "<key>theme</key><string>";
    const QByteArray close = "</string>\n";
    // The fixed parts take 119 bytes, so plistOfSize(400) pads the string with 281 letters. A size
    // below 119 cannot be met and would give a longer result than asked for.
    const qint64 padding = size - head.size() - tail.size() - open.size() - close.size();
    return head + open + QByteArray(padding, 'a') + close + tail;
}

// A preferences tool that copies `exported` into the file it is told to export to.
QString exportingTool(FakeTools &tools, const QByteArray &exported, int exitCode = 0)
{
    const QString source = testRoot() + "/exported.plist";
    EXPECT_TRUE(writeFile(source, exported));
    FakeTool tool;
    // The tool is called as "export", domain, file, so "$3" is the destination. The copy is made
    // even when exitCode is not zero, which gives the case of a tool that fails after writing.
    tool.script = FakeTools::utility("cp") + " " + FakeTools::shellQuoted(QFile::encodeName(source)) + " \"$3\"";
    tool.exitCode = exitCode;
    return tools.add("defaults", tool);
}

// Blocks until the coroutine has finished while still running an event loop, so the tests can stay
// ordinary functions.
bool exportWith(const QString &tool)
{
    return QCoro::waitFor(exportPreferences(domain, settingsFolder(), tool));
}

bool importWith(const QString &tool)
{
    return QCoro::waitFor(importPreferences(domain, settingsFolder(), tool));
}

// The stand-in that ships with the sources, two folders above this file.
QString standInTool()
{
    // The path is built from __FILE__, so the source tree has to be where it was at build time
    // when the test runs.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../dev/tools/defaults"));
}

} // namespace

TEST(ExportPreferences, KeepsOnlyADictionaryWithSettingsOfAtMostTwoMebibytes)
{
    // The limit is inclusive: 2 × 1024 × 1024 = 2'097'152 bytes are kept and 2'097'153 are not.
    // The remaining cases fail on content or exit code, not on size.
    const struct Case {
        const char *name;
        QByteArray exported;
        int exitCode;
        bool kept;
    } cases[] = {
        {"exactly 2,097,152 bytes", plistOfSize(2'097'152), 0, true},
        {"one byte more", plistOfSize(2'097'153), 0, false},
        {"a small export", plistOfSize(400), 0, true},
        {"an empty dictionary", plistOfSize(0, false), 0, false},
        {"an array", "<plist version=\"1.0\"><array><string>a</string></array></plist>", 0, false},
        {"no property list", "not a plist", 0, false},
        {"an empty file", "", 0, false},
        {"the tool fails after writing", plistOfSize(400), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTools tools;
        const QString tool = exportingTool(tools, c.exported, c.exitCode);
        EXPECT_EQ(exportWith(tool), c.kept);
        // A rejected export has to take the settings folder with it, even though the tool has
        // already written a file there.
        EXPECT_EQ(QFileInfo::exists(settingsFolder()), c.kept);
        if (c.kept) {
            EXPECT_EQ(readFile(settingsFolder() + "/preferences.plist"), c.exported);
        }
        // The tool is handed the final path and is run exactly once, also in the cases whose
        // result is then rejected.
        const QStringList call{"export", domain, settingsFolder() + "/preferences.plist"};
        EXPECT_EQ(tools.calls("defaults"), QList<QStringList>{call});
        // The next case has to start without the folder, or the existence check above would see
        // this one's leftovers.
        QDir(settingsFolder()).removeRecursively();
    }
}

TEST(ExportPreferences, AMissingToolOrOneThatHangsExportsNothing)
{
    EXPECT_FALSE(exportWith(testRoot() + "/no-such-defaults"));
    EXPECT_FALSE(QFileInfo::exists(settingsFolder()));

    FakeTools tools;
    FakeTool hanging;
    hanging.sleep = 30s;
    const QString tool = tools.add("defaults", hanging);
    // Calls runQuietly directly so that the limit can be 200 ms; the tool sleeps for 30 seconds,
    // so a true result could only mean that the limit was ignored.
    EXPECT_FALSE(QCoro::waitFor(runQuietly(tool, {"export", domain, testRoot() + "/out.plist"}, 200ms)));
    EXPECT_TRUE(QCoro::waitFor(
        runQuietly(exportingTool(tools, plistOfSize(400)), {"export", domain, testRoot() + "/exported.plist"})));
}

TEST(ExportPreferences, ADomainThatReadsAsAnOptionIsNotHandedToTheTool)
{
    FakeTools tools;
    // This tool would succeed if it were run, so the two false results and the empty call list
    // together show that the domain is refused beforehand.
    const QString tool = exportingTool(tools, plistOfSize(400));
    EXPECT_FALSE(QCoro::waitFor(exportPreferences("-delete", settingsFolder(), tool)));
    EXPECT_FALSE(QCoro::waitFor(importPreferences("-delete", settingsFolder(), tool)));
    EXPECT_TRUE(tools.calls("defaults").isEmpty());
}

TEST(ImportPreferences, RunsTheToolOnlyWhenTheFolderHoldsTheExport)
{
    FakeTools tools;
    const QString tool = tools.add("defaults");
    EXPECT_FALSE(importWith(tool));
    // First the folder is missing, then it exists but is empty; neither may start the tool.
    ASSERT_TRUE(QDir().mkpath(settingsFolder()));
    EXPECT_FALSE(importWith(tool));
    EXPECT_TRUE(tools.calls("defaults").isEmpty());

    ASSERT_TRUE(writeFile(settingsFolder() + "/preferences.plist", plistOfSize(400)));
    EXPECT_TRUE(importWith(tool));
    const QStringList call{"import", domain, settingsFolder() + "/preferences.plist"};
    EXPECT_EQ(tools.calls("defaults"), QList<QStringList>{call});

    FakeTool failing;
    // The export is still in place, so from here on the failure comes from the tool: once by its
    // exit code, once because it cannot be started.
    failing.exitCode = 1;
    EXPECT_FALSE(importWith(tools.add("defaults", failing)));
    EXPECT_FALSE(importWith(testRoot() + "/no-such-defaults"));
}

TEST(PreferencesTool, TheStandInExportsADomainAndImportsItBack)
{
    const ScopedEnv inspector("QUILLMOSS_INSPECT", QCoreApplication::applicationDirPath() + "/quillmoss-inspect");
    const QString preferences = UserFolders().preferences(UserFolders::Create::Yes);
    {
        // The inner scope closes the settings object before the tool, a separate process, reads
        // the same domain.
        auto settings = PlistUserDefaults::open(preferences, domain);
        ASSERT_TRUE(settings->setString("theme", "dark"));
        ASSERT_TRUE(settings->setInteger("fontSize", 14));
    }
    ASSERT_TRUE(exportWith(standInTool()));
    const auto exported = PropertyList::readFile(settingsFolder() + "/preferences.plist");
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->asDictionary()->value("theme", PropertyValue(QString())).asString(), "dark");
    EXPECT_TRUE(readFile(settingsFolder() + "/preferences.plist").startsWith("<?xml"));

    {
        auto settings = PlistUserDefaults::open(preferences, domain);
        // One value is changed and one key added after the export, so the import can be seen both
        // to restore and to remove.
        ASSERT_TRUE(settings->setString("theme", "light"));
        ASSERT_TRUE(settings->setBool("newKey", true));
    }
    ASSERT_TRUE(importWith(standInTool()));
    const auto restored = PlistUserDefaults::open(preferences, domain);
    EXPECT_EQ(restored->stringValue("theme"), "dark");
    EXPECT_EQ(restored->integerValue("fontSize"), 14);
    // The import replaces the domain as a whole; had it merged the file, newKey would still be
    // there.
    EXPECT_FALSE(restored->value("newKey"));

    // A domain that was never written exports an empty dictionary, which keeps nothing.
    EXPECT_FALSE(QCoro::waitFor(exportPreferences("com.acme.never", settingsFolder(), standInTool())));
    // A file that is no property list makes the import fail and leaves the stored settings as they
    // were.
    ASSERT_TRUE(writeFile(settingsFolder() + "/preferences.plist", "no plist"));
    EXPECT_FALSE(importWith(standInTool()));
    EXPECT_EQ(PlistUserDefaults::open(preferences, domain)->stringValue("theme"), "dark");
}
