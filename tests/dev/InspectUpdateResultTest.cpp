#include "support/Inspector.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quillmoss::test::InspectorRun;
using quillmoss::test::runInspector;

namespace {

// One entry as history.json keeps it.
QString writeEntry(const QString &name, const QByteArray &kind, const QByteArray &outcome,
                   const QByteArray &verification = {})
{
    const QString path = quillmoss::test::testRoot() + u'/' + name;
    const QByteArray entry =
        R"({"date":"2025-03-14T09:26:53Z","from":"1.0","id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",)"
        R"("itemID":"com.example.app","kind":")"
        + kind + R"(","name":"Example","outcome":)" + outcome + R"(,"source":"Homebrew","to":"2.0","trigger":"you")"
        + (verification.isEmpty() ? QByteArray() : R"(,"verification":)" + verification) + "}";
    EXPECT_TRUE(quillmoss::test::writeFile(path, entry));
    return path;
}

} // namespace

TEST(InspectUpdateResult, PrintsTheEventOfAnEntryWithoutTheKey)
{
    const QString failed = writeEntry(u"failed.json"_s, "app", R"({"failed":{"_0":"Not your app"}})",
                                      R"({"sameBundleID":true,"signatureValid":true,"gatekeeperAccepted":false})");
    const InspectorRun run = runInspector({u"update-result-event"_s, failed, u"--reason"_s, u"other_owner"_s,
                                           u"--detail"_s, u"made-up"_s, u"--version"_s, u"3.1"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject event = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(event.value(u"api_key"_s).toString(), QString());
    EXPECT_EQ(event.value(u"event"_s).toString(), u"update_result"_s);
    EXPECT_EQ(event.value(u"distinct_id"_s).toString().size(), 36);
    EXPECT_EQ(event.value(u"properties"_s).toObject(), (QJsonObject{{u"bundle_id"_s, u"com.example.app"_s},
                                                                    {u"source"_s, u"Homebrew"_s},
                                                                    {u"outcome"_s, u"failed"_s},
                                                                    {u"reason"_s, u"other_owner"_s},
                                                                    {u"passed_checks"_s, false},
                                                                    {u"quillmoss_version"_s, u"3.1"_s},
                                                                    {u"$process_person_profile"_s, false},
                                                                    {u"$geoip_disable"_s, true}}));
}

TEST(InspectUpdateResult, PrintsNullForWhatIsNotReportedAndFailsOnWhatIsNoEntry)
{
    const QString failed = writeEntry(u"offline.json"_s, "app", R"({"failed":{"_0":"You’re offline."}})");
    const QString tool = writeEntry(u"tool.json"_s, "tool", R"({"updated":{}})");
    for (const QStringList &arguments : {QStringList{u"update-result-event"_s, failed, u"--reason"_s, u"offline"_s},
                                         QStringList{u"update-result-event"_s, tool}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const InspectorRun run = runInspector(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "null\n");
    }

    const QString wrong = writeEntry(u"wrong.json"_s, "vehicle", R"({"updated":{}})");
    const InspectorRun run = runInspector({u"update-result-event"_s, wrong});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("wrong.json is no history entry: kind")) << run.err.toStdString();
}
