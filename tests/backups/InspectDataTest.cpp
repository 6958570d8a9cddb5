#include "backups/DataFingerprint.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"

#include "DataFixture.h"
#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

QJsonDocument inspect(const QStringList &arguments)
{
    const test::InspectorRun run = test::runInspector(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out);
}

DataBackup::Manifest manifestOf(const QString &version, const char *date, qint64 bytes)
{
    DataBackup::Manifest manifest;
    manifest.bundleID = "com.acme.editor";
    manifest.version = version;
    manifest.date = *Timestamp::fromWrittenIso8601(QString::fromUtf8(date));
    manifest.locations = {DataBackup::Location{"/data/com.acme.editor", "com.acme.editor", bytes, 1, {"Caches"}}};
    manifest.kind = "manual";
    manifest.fingerprint = QString(64, u'f');
    return manifest;
}

} // namespace

TEST(InspectData, PrintsTheFingerprintAndItsLines)
{
    const QString app = test::testRoot() + "/Application Support/com.acme.editor";
    const QString named = test::testRoot() + "/Application Support/Editor";
    test::writeDataFile(app + "/data.db", "rows", 1'600'000'000'000'000'000);
    test::writeDataFile(app + "/Caches/cache.db", "cache");
    test::writeDataFile(named + "/Profiles/default.json", "{}", 1'600'000'000'000'000'000);

    const QJsonObject answer = inspect({"data", "fingerprint", app, named}).object();
    EXPECT_EQ(answer.keys(), (QStringList{"fingerprint", "lines"}));
    EXPECT_EQ(answer.value("fingerprint").toString(), DataBackup::fingerprint({app, named}));
    EXPECT_EQ(answer.value("lines").toVariant().toStringList(),
              (QStringList{"D\tEditor/Profiles", "F\tEditor/Profiles/default.json\t2\t1600000000000",
                           "F\tcom.acme.editor/data.db\t4\t1600000000000"}));
}

TEST(InspectData, ListsTheCompleteSnapshotsNewestFirst)
{
    const QString folder = test::testRoot() + "/Snapshot";
    const DataBackup::Manifest older = manifestOf("1.0", "2026-01-05T10:20:30Z", 100);
    const DataBackup::Manifest newer = manifestOf("1.1", "2026-02-01T08:00:00Z", 250);
    for (const DataBackup::Manifest &manifest : {older, newer}) {
        const QString snapshot = folder + u'/' + DataBackup::folderName(manifest.version, manifest.date);
        test::writeDataFile(snapshot + "/com.acme.editor/data.db", "rows");
        ASSERT_TRUE(DataBackup::writeManifest(manifest, snapshot));
    }
    test::writeDataFile(folder + "/interrupted.data/com.acme.editor/data.db", "half");

    const QJsonArray listed = inspect({"data", "snapshots", folder}).array();
    ASSERT_EQ(listed.size(), 2);
    const QJsonObject first = listed.at(0).toObject();
    EXPECT_EQ(first.keys(), (QStringList{"date", "logicalBytes", "manifest", "realBytes", "url"}));
    EXPECT_EQ(first.value("url").toString(), folder + "/1.1 20260201T080000Z.data");
    EXPECT_EQ(first.value("date").toString(), "2026-02-01T08:00:00Z");
    EXPECT_EQ(first.value("logicalBytes").toInteger(), 250);
    EXPECT_GE(first.value("realBytes").toInteger(), 0);
    EXPECT_EQ(DataBackup::decodeManifest(QJsonDocument(first.value("manifest").toObject()).toJson()), newer);
    EXPECT_EQ(listed.at(1).toObject().value("url").toString(), folder + "/1.0 20260105T102030Z.data");

    EXPECT_EQ(inspect({"data", "snapshots", test::testRoot() + "/missing"}).array(), QJsonArray());
}

TEST(InspectData, WrongArguments)
{
    for (const QStringList &arguments :
         {QStringList{"data"}, QStringList{"data", "restore", "/tmp"}, QStringList{"data", "fingerprint"},
          QStringList{"data", "snapshots"}, QStringList{"data", "snapshots", "a", "b"}}) {
        const test::InspectorRun run = test::runInspector(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(' ').toStdString();
    }
}
