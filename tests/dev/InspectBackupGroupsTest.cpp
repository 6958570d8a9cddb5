#include "support/Inspector.h"
#include "support/Printers.h"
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

    // Notekeeper's detail: a version with data, the newer copy a rollback kept, an older version.
    struct Entry {
        QJsonValue version;
        bool latest;
        QString note;
        QJsonValue action;
        bool contents;
    };
    const Entry entries[] = {
        {u"0.9"_s, true, u"Data · before updating from 0.9"_s, u"Restore data…"_s, true},
        {u"1.1"_s, false, u"Newer"_s, QJsonValue(), false},
        {u"0.8"_s, false, QString(), QJsonValue(), false},
    };
    const QJsonArray notekeeper = groups.at(0).toObject().value(u"entries"_s).toArray();
    ASSERT_EQ(notekeeper.size(), std::size(entries)) << run.out.toStdString();
    EXPECT_EQ(notekeeper.at(0).toObject().keys(), (QStringList{u"action"_s, u"contents"_s, u"date"_s, u"id"_s,
                                                               u"latest"_s, u"note"_s, u"size"_s, u"version"_s}));
    for (qsizetype i = 0; i < notekeeper.size(); ++i) {
        const QJsonObject entry = notekeeper.at(i).toObject();
        EXPECT_EQ(entry.value(u"version"_s), entries[i].version) << i;
        EXPECT_EQ(entry.value(u"latest"_s).toBool(), entries[i].latest) << i;
        EXPECT_EQ(entry.value(u"note"_s).toString(), entries[i].note) << i;
        EXPECT_EQ(entry.value(u"action"_s), entries[i].action) << i;
        EXPECT_EQ(entry.value(u"contents"_s).isObject(), entries[i].contents) << i;
        EXPECT_TRUE(entry.value(u"id"_s).toString().endsWith(u".zip"_s)) << i;
    }
    const QJsonObject contents = notekeeper.at(0).toObject().value(u"contents"_s).toObject();
    EXPECT_TRUE(contents.value(u"lines"_s)
                    .toArray()
                    .at(0)
                    .toString()
                    .startsWith(u"Application Support/com.example.notekeeper · "_s));
    EXPECT_EQ(contents.value(u"leftOut"_s).toString(), QString());
    // The removed app offers its kept version back.
    EXPECT_EQ(groups.at(4).toObject().value(u"entries"_s).toArray().at(0).toObject().value(u"action"_s),
              QJsonValue(u"Reinstall…"_s));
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
