#include "support/Inspector.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quillmoss::test::InspectorRun;
using quillmoss::test::runInspector;

namespace {

QStringList entries(const QString &folder, const QStringList &patterns = {})
{
    return QDir(folder).entryList(patterns, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(InspectInstall, TheSamplesAppcastAppReachesItsNewVersionAndLeavesItsDownloadOnRecord)
{
    const InspectorRun run = runInspector({u"install"_s, u"--sample"_s, u"com.example.notekeeper"_s}, 120'000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(printed.keys(), (QStringList{u"error"_s, u"ledger"_s, u"reserved"_s, u"result"_s}));
    EXPECT_EQ(printed.value(u"error"_s), QJsonValue()) << run.out.toStdString();
    const QJsonObject app = printed.value(u"result"_s).toObject();
    EXPECT_EQ(app.value(u"bundleIdentifier"_s).toString(), u"com.example.notekeeper"_s);
    EXPECT_EQ(app.value(u"shortVersion"_s).toString(), u"2.1"_s);
    const QJsonObject ledger = printed.value(u"ledger"_s).toObject();
    EXPECT_EQ(ledger.keys(), (QStringList{u"sha256"_s, u"url"_s}));
    EXPECT_TRUE(ledger.value(u"url"_s).toString().endsWith(u"/notekeeper/Notekeeper-2.1.zip"_s));
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(ledger.value(u"sha256"_s).toString()).hasMatch());
    EXPECT_EQ(printed.value(u"reserved"_s), QJsonValue(false));
}

TEST(InspectInstall, AnAppTheCheckDidNotFindIsSaidSoAndNothingIsPrinted)
{
    const InspectorRun run = runInspector({u"install"_s, u"--sample"_s, u"com.example.absent"_s}, 120'000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("com.example.absent")) << run.err.toStdString();
}

TEST(InspectInstall, ATemporaryFolderThatDoesNotExistGivesWayToTmp)
{
    const QString missing = quillmoss::test::testRoot() + u"/no-temporary"_s;
    const QStringList topBefore = entries(u"/"_s);
    const QStringList hereBefore = entries(QDir::currentPath());
    const QStringList tmpBefore = entries(u"/tmp"_s, {u"qm-*"_s});
    InspectorRun run;
    {
        const quillmoss::test::ScopedEnv tmpdir("TMPDIR", missing);
        run = runInspector({u"install"_s, u"--sample"_s, u"com.example.notekeeper"_s}, 60'000);
    }
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(printed.value(u"error"_s), QJsonValue()) << run.out.toStdString();
    EXPECT_EQ(printed.value(u"result"_s).toObject().value(u"shortVersion"_s).toString(), u"2.1"_s);
    // The sample Mac lived in /tmp and went with the run.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(entries(u"/"_s), topBefore);
    EXPECT_EQ(entries(QDir::currentPath()), hereBefore);
    EXPECT_EQ(entries(u"/tmp"_s, {u"qm-*"_s}), tmpBefore);
}
