#include "support/Inspector.h"
#include "support/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The sample Mac's Notekeeper keeps 60,500 bytes in two files beside a cache that data backups
// leave out, Chatter one file of 240,000 bytes; the other apps updated here keep none.
TEST(InspectDataReview, TheSampleMacsAppsMeasureAsTheirDataFolders)
{
    for (const bool choosing : {false, true}) {
        SCOPED_TRACE(choosing);
        QStringList arguments{u"data"_s, u"review"_s, u"--sample"_s};
        if (choosing)
            arguments.append(u"--choosing"_s);
        const quillmoss::test::InspectorRun run = quillmoss::test::runInspector(arguments, 120'000);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(printed.keys(), (QStringList{u"apps"_s, u"space"_s, u"spaceNote"_s, u"total"_s, u"withoutData"_s}));

        const QJsonArray apps = printed.value(u"apps"_s).toArray();
        ASSERT_EQ(apps.size(), 2) << run.out.toStdString();
        const QJsonObject chatter = apps.at(0).toObject();
        const QJsonObject notekeeper = apps.at(1).toObject();
        EXPECT_EQ(chatter, (QJsonObject{{u"id"_s, u"com.example.chatter"_s},
                                        {u"name"_s, u"Chatter"_s},
                                        {u"bytes"_s, 240'000},
                                        {u"files"_s, 1},
                                        {u"tag"_s, QJsonValue()}}));
        EXPECT_EQ(notekeeper, (QJsonObject{{u"id"_s, u"com.example.notekeeper"_s},
                                           {u"name"_s, u"Notekeeper"_s},
                                           {u"bytes"_s, 60'500},
                                           {u"files"_s, 2},
                                           {u"tag"_s, QJsonValue()}}));
        EXPECT_GE(printed.value(u"withoutData"_s).toInt(), 1);
        EXPECT_EQ(printed.value(u"total"_s).toString(),
                  choosing ? u"No apps chosen yet."_s : u"Up to 301 kB in total"_s);
        // The room of the volume the temporary store lies on, whatever it is.
        const QJsonValue space = printed.value(u"space"_s);
        if (space.isObject()) {
            EXPECT_GT(space.toObject().value(u"capacity"_s).toInteger(), 0);
            EXPECT_TRUE(printed.value(u"spaceNote"_s).toString().startsWith(u"This Mac has "_s)
                        || printed.value(u"spaceNote"_s).toString().startsWith(u"macOS has "_s));
        }
    }
}

TEST(InspectDataReview, RefusesAMacHalfNamed)
{
    const quillmoss::test::InspectorRun run =
        quillmoss::test::runInspector({u"data"_s, u"review"_s, u"--system-root"_s, u"/tmp"_s});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("--system-root and --home")) << run.err.toStdString();
}
