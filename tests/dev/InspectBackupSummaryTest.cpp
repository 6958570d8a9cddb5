#include "support/BackupStoreBuilder.h"
#include "support/Inspector.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(InspectBackupSummary, PrintsWhatTheStoreHoldsAsSettingsSaysIt)
{
    const QString root = test::testRoot() + u"/summary-store"_s;
    const auto summarize = [&root] {
        const test::InspectorRun run = test::runInspector({u"backups"_s, u"summary"_s, u"--root"_s, root});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out).object();
    };

    const QJsonObject empty = summarize();
    EXPECT_EQ(empty.keys(), (QStringList{u"apps"_s, u"dataTotal"_s, u"text"_s, u"total"_s}));
    EXPECT_EQ(empty.value(u"apps"_s).toInteger(), 0);
    EXPECT_EQ(empty.value(u"total"_s).toInteger(), 0);
    EXPECT_EQ(empty.value(u"text"_s).toString(), u"No backups are stored."_s);

    test::BackupStoreBuilder builder(root, QDateTime::currentDateTimeUtc());
    builder.kept(u"com.example.a"_s, u"1.0"_s, 60min);
    builder.kept(u"com.example.a"_s, u"0.9"_s, 90min);
    builder.snapshot(u"com.example.b"_s, u"2.0"_s, 30min);
    ASSERT_TRUE(builder.ok());
    const QJsonObject filled = summarize();
    EXPECT_EQ(filled.value(u"apps"_s).toInteger(), 2);
    EXPECT_GT(filled.value(u"dataTotal"_s).toInteger(), 0);
    EXPECT_GT(filled.value(u"total"_s).toInteger(), filled.value(u"dataTotal"_s).toInteger());
    const QString text = filled.value(u"text"_s).toString();
    EXPECT_TRUE(text.startsWith(u"Backups use "_s) && text.contains(u" (data "_s) && text.endsWith(u") for 2 apps"_s))
        << text.toStdString();
}
