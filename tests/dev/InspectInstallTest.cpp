#include "support/Inspector.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quillmoss::test::InspectorRun;
using quillmoss::test::runInspector;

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
