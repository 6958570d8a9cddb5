#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct InspectorRun {
    int exitCode = -1;
    QJsonObject output;
};

// The inspector is built next to the test executables (by the full build: this folder's tests
// do not depend on it, so a test-only build skips these).
std::optional<InspectorRun> inspect(const QStringList &arguments)
{
    const QString program = QCoreApplication::applicationDirPath() + u"/quillmoss-inspect"_s;
    if (!QFileInfo(program).isExecutable())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000))
        return InspectorRun{};
    return InspectorRun{process.exitCode(), QJsonDocument::fromJson(process.readAllStandardOutput()).object()};
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = quillmoss::test::testRoot() + u'/' + name;
    quillmoss::test::writeFile(path, bytes);
    return path;
}

TEST(InspectGitHub, PrintsFeedCandidatesAndTheChosenAsset)
{
    const QString feed = writeFile(
        u"releases.atom"_s, "<feed><entry><link href=\"https://github.com/acme/tool/releases/tag/v2.0-beta.1\"/>"
                            "<title>Tool 2.0 beta</title></entry><entry><title> Tool 1.9 </title></entry></feed>");
    const auto feedRun = inspect({u"github-feed"_s, feed, u"acme"_s, u"tool"_s});
    if (!feedRun)
        GTEST_SKIP() << "the inspector is not built";
    ASSERT_EQ(feedRun->exitCode, 0);
    const QJsonArray candidates = feedRun->output.value(u"candidates").toArray();
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0].toObject().value(u"version").toString(), u"2.0-beta.1"_s);
    EXPECT_TRUE(candidates[0].toObject().value(u"prerelease").toBool());
    EXPECT_EQ(candidates[1].toObject().value(u"releaseURL").toString(), u"https://github.com/acme/tool/releases"_s);
    EXPECT_TRUE(candidates[1].toObject().value(u"tag").isNull());

    const QString fragment =
        writeFile(u"assets.html"_s, "<a href=\"/acme/tool/releases/download/v1/Tool-arm64.dmg\">a</a>"
                                    "<a href=\"/acme/tool/releases/download/v1/Tool-x64.dmg\">b</a>"
                                    "<a href=\"/acme/tool/releases/download/v1/Tool.exe\">c</a>");
    const auto assetRun = inspect({u"github-assets"_s, fragment, u"acme"_s, u"tool"_s, u"Tool"_s});
    ASSERT_TRUE(assetRun);
    ASSERT_EQ(assetRun->exitCode, 0);
    EXPECT_EQ(assetRun->output.value(u"assets").toArray().size(), 3);
    EXPECT_FALSE(assetRun->output.value(u"assets").toArray()[2].toObject().value(u"installable").toBool());
    EXPECT_EQ(assetRun->output.value(u"download").toString(),
              u"https://github.com/acme/tool/releases/download/v1/Tool-x64.dmg"_s);
    EXPECT_TRUE(assetRun->output.value(u"delta").isNull());
}

TEST(InspectGitHub, RefusesAFeedThatIsNotUtf8)
{
    const auto run = inspect({u"github-feed"_s, writeFile(u"bad.atom"_s, "<feed>\xff</feed>")});
    if (!run)
        GTEST_SKIP() << "the inspector is not built";
    EXPECT_EQ(run->exitCode, 1);
}

} // namespace
