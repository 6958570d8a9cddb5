#include "support/Inspector.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(InspectBackupGroups, PrintsTheSampleStoresGroupsNewestFirst)
{
    const test::InspectorRun run = test::runInspector({u"backups"_s, u"groups"_s, u"--sample"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(printed.keys(), (QStringList{u"dataTotal"_s, u"driveNotice"_s, u"groups"_s, u"versionsTotal"_s}));
    EXPECT_GT(printed.value(u"versionsTotal"_s).toInteger(), 0);
    EXPECT_GT(printed.value(u"dataTotal"_s).toInteger(), 0);
    EXPECT_TRUE(printed.value(u"driveNotice"_s).isNull());

    struct Expected {
        QString id;
        bool installed;
        QJsonValue tag;
        QString detailLine;
        bool returnedWithData;
        int backups;
        bool snapshot;
    };
    const Expected expected[] = {
        {u"com.example.notekeeper"_s, true, QJsonValue(), u"1.0 · 3 kept"_s, false, 3, false},
        {u"com.example.clipper"_s, true, QJsonValue(), u"2.0 · 1 kept"_s, false, 1, false},
        {u"com.example.podcaster"_s, true, QJsonValue(), u"3.9 · 1 kept"_s, false, 0, true},
        {u"com.example.kitchen"_s, true, u"Back"_s, u"1.1 · 1 kept"_s, true, 1, false},
        {u"com.example.oldpaint"_s, false, u"Removed"_s, u"Removed "_s, false, 1, false},
    };
    const QJsonArray groups = printed.value(u"groups"_s).toArray();
    ASSERT_EQ(groups.size(), std::size(expected)) << run.out.toStdString();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QJsonObject group = groups.at(i).toObject();
        const Expected &want = expected[i];
        EXPECT_EQ(group.value(u"id"_s).toString(), want.id);
        EXPECT_EQ(group.value(u"installed"_s).toBool(), want.installed) << want.id.toStdString();
        EXPECT_EQ(group.value(u"tag"_s), want.tag) << want.id.toStdString();
        EXPECT_TRUE(group.value(u"detailLine"_s).toString().startsWith(want.detailLine)) << want.id.toStdString();
        EXPECT_EQ(group.value(u"returnedWithData"_s).toBool(), want.returnedWithData) << want.id.toStdString();
        EXPECT_EQ(group.value(u"backups"_s).toInt(), want.backups) << want.id.toStdString();
        EXPECT_EQ(group.value(u"snapshot"_s).toBool(), want.snapshot) << want.id.toStdString();
        EXPECT_TRUE(group.value(u"latestDate"_s).toString().endsWith(u'Z')) << want.id.toStdString();
    }
    EXPECT_EQ(groups.at(4).toObject().value(u"name"_s).toString(), u"Oldpaint"_s);
}

TEST(InspectBackupGroups, AMissingStoreHasNoGroups)
{
    const test::InspectorRun run =
        test::runInspector({u"backups"_s, u"groups"_s, u"--root"_s, test::testRoot() + u"/nothing"_s,
                            u"--system-root"_s, test::testRoot() + u"/root"_s, u"--home"_s, test::testRoot()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(printed.value(u"groups"_s).toArray().isEmpty());
    EXPECT_EQ(printed.value(u"versionsTotal"_s).toInteger(), 0);
}
