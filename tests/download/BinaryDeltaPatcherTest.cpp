#include "download/BinaryDeltaPatcher.h"

#include "support/Await.h"
#include "support/FakeTools.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using PatchError = BinaryDeltaPatcher::PatchError;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// A program bundle whose executable is Contents/MacOS/quillmoss, an installed bundle, a patch
// and the output path, all in the test's folder.
class BinaryDeltaPatcherTest : public ::testing::Test
{
protected:
    QString resources() const { return bundle + u"/Contents/Resources"_s; }
    // The fake delta tool of `tools`, linked in at `folder`.
    static void placeTool(const FakeTools &tools, const QString &folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(tools.path(u"BinaryDelta"_s), folder + u"/BinaryDelta"_s));
    }
    BinaryDeltaPatcher patcher() const { return BinaryDeltaPatcher(bundle + u"/Contents/MacOS/quillmoss"_s); }

    // The answer as one line: "ok", the error's text, or "file error".
    QString apply() const
    {
        const auto answer = settle(
            patcher().apply(QUrl::fromLocalFile(patch), QUrl::fromLocalFile(installed), QUrl::fromLocalFile(output)));
        if (answer)
            return u"ok"_s;
        if (const auto *error = std::get_if<PatchError>(&answer.error()))
            return error->errorDescription(english);
        return u"file error"_s;
    }

    QString bundle = testRoot() + u"/Quillmoss.app"_s;
    QString installed = systemRoot() + u"/Applications/Example.app"_s;
    QString patch = testRoot() + u"/work/patch.delta"_s;
    QString output = testRoot() + u"/work/Example.app"_s;
    FakeTools tools;

    void SetUp() override
    {
        writeFile(installed + u"/Contents/Info.plist"_s, "<plist/>");
        writeFile(patch, "2.0");
    }
};

} // namespace

TEST_F(BinaryDeltaPatcherTest, OnlyTheToolInTheProgramsOwnBundleIsRun)
{
    const QString notFound = u"Sparkle’s BinaryDelta patcher tool could not be located."_s;
    writeFile(output + u"/kept"_s, "untouched");
    // Tools that the working folder offers are never taken.
    const QString previous = QDir::currentPath();
    const QString working = testRoot() + u"/cwd/inner"_s;
    tools.add(u"BinaryDelta"_s);
    placeTool(tools, working + u"/quillmoss/Resources"_s);
    placeTool(tools, testRoot() + u"/cwd/Resources"_s);
    ASSERT_TRUE(QDir::setCurrent(working));
    EXPECT_EQ(patcher().toolURL(), std::nullopt);
    EXPECT_EQ(apply(), notFound);
    // A file there that may not be executed is no tool either.
    writeFile(resources() + u"/BinaryDelta"_s, "#!/bin/sh\n");
    EXPECT_EQ(apply(), notFound);
    EXPECT_EQ(BinaryDeltaPatcher(std::nullopt).toolURL(), std::nullopt);
    QDir::setCurrent(previous);
    EXPECT_EQ(readFile(output + u"/kept"_s), "untouched");

    QFile::remove(resources() + u"/BinaryDelta"_s);
    placeTool(tools, resources());
    EXPECT_EQ(patcher().toolURL(), QUrl::fromLocalFile(resources() + u"/BinaryDelta"_s));
}

TEST_F(BinaryDeltaPatcherTest, TheToolGetsAFreshOutputAndItsArgumentsInOrder)
{
    placeTool(tools, resources());
    // Refuses an output that already exists, as a careful tool would, else copies the bundle.
    tools.add(u"BinaryDelta"_s,
              {.script = "[ -e \"$3\" ] && exit 3\n" + FakeTools::utility("cp") + " -R \"$2\" \"$3\" || exit 4\n"});
    writeFile(output + u"/stale"_s, "old");
    EXPECT_EQ(apply(), u"ok"_s);
    EXPECT_EQ(tools.calls(u"BinaryDelta"_s), (QList<QStringList>{{u"apply"_s, installed, output, patch}}));
    EXPECT_FALSE(QFile::exists(output + u"/stale"_s));
    EXPECT_EQ(readFile(output + u"/Contents/Info.plist"_s), "<plist/>");
    EXPECT_EQ(readFile(installed + u"/Contents/Info.plist"_s), "<plist/>");
}

TEST_F(BinaryDeltaPatcherTest, AFailedPatchReportsWhatTheToolPrinted)
{
    const struct {
        const char *name;
        QByteArray standardOutput;
        QByteArray standardError;
        QString expected;
    } cases[] = {
        {"nothing printed", "", "", u"BinaryDelta patch failed: "_s},
        {"text on both streams", "reading patch\n", "hash mismatch\n",
         u"BinaryDelta patch failed: reading patch\nhash mismatch\n"_s},
        {"bytes that are not UTF-8", "bad \xff\xfe bytes", "", u"BinaryDelta patch failed: status 1"_s},
    };
    placeTool(tools, resources());
    for (const auto &c : cases) {
        tools.add(u"BinaryDelta"_s,
                  {.standardOutput = c.standardOutput, .standardError = c.standardError, .exitCode = 1});
        EXPECT_EQ(apply(), c.expected) << c.name;
    }
}
