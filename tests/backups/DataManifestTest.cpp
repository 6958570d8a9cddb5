#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"

#include "DataFixture.h"
#include "support/FakePrivateSize.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using DataBackup::Location;
using DataBackup::Manifest;

namespace {

// 2026-01-05 10:20:30 UTC.
const Timestamp fifthOfJanuary = *Timestamp::fromWrittenIso8601(u"2026-01-05T10:20:30Z");
const QString printOfData = QStringLiteral("9cb89eaab8072ea05d6e2a643f99ecbf2761d03698e550dd4f25dc1011dd007c");

Manifest sampleManifest()
{
    Manifest manifest;
    manifest.bundleID = "com.acme.editor";
    manifest.version = "2.1";
    manifest.date = fifthOfJanuary;
    manifest.locations = {
        Location{
            "/Users/ann/Library/Application Support/com.acme.editor", "com.acme.editor", 3456, 12, {"Caches", "Logs"}},
        Location{"/Users/ann/Library/Application Support/Editor", "Editor", 0, 0, {}},
    };
    manifest.kind = "scheduled";
    manifest.fingerprint = printOfData;
    return manifest;
}

// A snapshot folder in `folder` whose manifest is `json`.
QString writeSnapshot(const QString &folder, const QString &name, const QByteArray &json)
{
    const QString snapshot = folder + u'/' + name;
    EXPECT_TRUE(test::writeFile(snapshot + "/manifest.json", json));
    return snapshot;
}

} // namespace

TEST(DataManifest, MatchesTheGoldenBytes)
{
    EXPECT_EQ(DataBackup::encodeManifest(sampleManifest()), QByteArray(R"({
  "bundleID" : "com.acme.editor",
  "complete" : true,
  "date" : "2026-01-05T10:20:30Z",
  "fingerprint" : "9cb89eaab8072ea05d6e2a643f99ecbf2761d03698e550dd4f25dc1011dd007c",
  "kind" : "scheduled",
  "locations" : [
    {
      "fileCount" : 12,
      "folder" : "com.acme.editor",
      "logicalBytes" : 3456,
      "path" : "\/Users\/ann\/Library\/Application Support\/com.acme.editor",
      "skipped" : [
        "Caches",
        "Logs"
      ]
    },
    {
      "fileCount" : 0,
      "folder" : "Editor",
      "logicalBytes" : 0,
      "path" : "\/Users\/ann\/Library\/Application Support\/Editor",
      "skipped" : [

      ]
    }
  ],
  "version" : "2.1"
})"));
}

TEST(DataManifest, WritesAtomicallyAndReadsBack)
{
    const QString folder = test::testRoot() + "/2.1 20260105T102030Z.data";
    ASSERT_TRUE(QDir().mkpath(folder));
    Manifest sealed = sampleManifest();
    sealed.kind.reset();
    sealed.fingerprint.reset();
    ASSERT_TRUE(DataBackup::writeManifest(sealed, folder));

    const QJsonObject written = QJsonDocument::fromJson(test::readFile(folder + "/manifest.json")).object();
    EXPECT_FALSE(written.contains("kind"));
    EXPECT_FALSE(written.contains("fingerprint"));
    EXPECT_EQ(DataBackup::readCompleteManifest(folder), sealed);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"manifest.json"});

    EXPECT_FALSE(DataBackup::writeManifest(sealed, test::testRoot() + "/missing"));
    // Any JSON reader's form of the same manifest reads too.
    EXPECT_EQ(DataBackup::decodeManifest(QJsonDocument(written).toJson(QJsonDocument::Compact)), sealed);
}

TEST(DataManifest, ManifestsThatAreNotCompleteAndReadableAreNoSnapshots)
{
    const QJsonObject good = QJsonDocument::fromJson(DataBackup::encodeManifest(sampleManifest())).object();
    const auto without = [&good](const char *key) {
        QJsonObject changed = good;
        changed.remove(QString::fromUtf8(key));
        return changed;
    };
    const auto with = [&good](const char *key, const QJsonValue &value) {
        QJsonObject changed = good;
        changed.insert(QString::fromUtf8(key), value);
        return changed;
    };
    const auto withLocation = [&good](const char *key, const QJsonValue &value) {
        QJsonObject changed = good;
        QJsonArray locations = changed.value("locations").toArray();
        QJsonObject first = locations.at(0).toObject();
        if (value.isUndefined())
            first.remove(QString::fromUtf8(key));
        else
            first.insert(QString::fromUtf8(key), value);
        locations.replace(0, first);
        changed.insert("locations", locations);
        return changed;
    };
    struct Case {
        const char *name;
        QJsonObject manifest;
    };
    const Case cases[] = {
        {"complete false", with("complete", false)},
        {"a fractional second", with("date", "2026-01-05T10:20:30.5Z")},
        {"an offset", with("date", "2026-01-05T11:20:30+01:00")},
        {"seconds since 2001", with("date", fifthOfJanuary.secondsSinceReferenceDate)},
        {"no complete", without("complete")},
        {"no bundleID", without("bundleID")},
        {"no version", without("version")},
        {"no date", without("date")},
        {"no locations", without("locations")},
        {"a location without skipped", withLocation("skipped", QJsonValue::Undefined)},
        {"a location without path", withLocation("path", QJsonValue::Undefined)},
        {"a count that is text", withLocation("fileCount", "12")},
        {"a folder that climbs out", withLocation("folder", "..")},
        {"a folder with a slash", withLocation("folder", "a/b")},
        {"a hidden folder", withLocation("folder", ".config")},
    };
    const QString folder = test::testRoot() + "/Snapshot";
    test::FakePrivateSize sizes;
    for (const Case &c : cases) {
        const QString snapshot =
            writeSnapshot(folder, QString::fromUtf8(c.name) + ".data", QJsonDocument(c.manifest).toJson());
        EXPECT_EQ(DataBackup::summary(snapshot, sizes), std::nullopt) << c.name;
    }
    ASSERT_TRUE(test::writeFile(folder + "/plain file.data", DataBackup::encodeManifest(sampleManifest())));
    ASSERT_TRUE(QDir().mkpath(folder + "/no manifest.data"));
    EXPECT_EQ(DataBackup::snapshots(folder), QList<DataBackup::Snapshot>());
    EXPECT_EQ(DataBackup::dataFolders(folder).size(), std::size(cases) + 2);
}

TEST(DataManifest, SnapshotsAreListedByTheirManifestDates)
{
    const QString folder = test::testRoot() + "/Snapshot";
    Manifest older = sampleManifest();
    older.date = Timestamp{fifthOfJanuary.secondsSinceReferenceDate - 86400};
    Manifest newer = sampleManifest();
    // The names say the opposite of the dates.
    writeSnapshot(folder, "2.1 20990101T000000Z.data", DataBackup::encodeManifest(older));
    writeSnapshot(folder, "2.1 20000101T000000Z.data", DataBackup::encodeManifest(newer));
    ASSERT_TRUE(test::writeFile(folder + "/notes.txt", "not a snapshot"));
    writeSnapshot(folder, ".hidden.data", DataBackup::encodeManifest(newer));

    EXPECT_EQ(DataBackup::snapshots(folder),
              (QList<DataBackup::Snapshot>{{folder + "/2.1 20000101T000000Z.data", newer},
                                           {folder + "/2.1 20990101T000000Z.data", older}}));
    EXPECT_EQ(DataBackup::snapshots(test::testRoot() + "/missing"), QList<DataBackup::Snapshot>());
}

TEST(DataManifest, FolderNamesCarryTheLabelAndTheSecond)
{
    EXPECT_EQ(DataBackup::folderName("2.1", fifthOfJanuary), "2.1 20260105T102030Z.data");
    EXPECT_EQ(DataBackup::folderName("1.0/beta:2", Timestamp{fifthOfJanuary.secondsSinceReferenceDate + 0.75}),
              "1.0-beta-2 20260105T102030Z.data");
}

TEST(DataManifest, SummaryAddsTheLocationsAndMeasuresWhatIsThere)
{
    const QString snapshot =
        writeSnapshot(test::testRoot(), "2.1 20260105T102030Z.data", DataBackup::encodeManifest(sampleManifest()));
    test::writeDataFile(snapshot + "/com.acme.editor/data.db", "rows");
    test::FakePrivateSize sizes;
    sizes.bytes.insert(snapshot + "/com.acme.editor/data.db", 8192);
    sizes.bytes.insert(snapshot + "/manifest.json", 4096);

    const std::optional<DataBackup::Summary> summary = DataBackup::summary(snapshot, sizes);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->url, snapshot);
    EXPECT_EQ(summary->date, fifthOfJanuary);
    EXPECT_EQ(summary->logicalBytes, 3456);
    EXPECT_EQ(summary->realBytes, 8192 + 4096);
    EXPECT_EQ(summary->manifest, sampleManifest());
}

// Only the exact raw values name another maker; every other kind reads as an update's.
TEST(DataManifest, KindLabelSaysWhatMadeTheSnapshot)
{
    const struct Case {
        std::optional<QString> kind;
        QString version;
        QString label;
    } cases[] = {
        {QStringLiteral("manual"), "5.2.1 (5210)", "backed up by you"},
        {QStringLiteral("scheduled"), "5.2.1", "scheduled"},
        {QStringLiteral("beforeUpdate"), "5.2.1 (5210)", "before updating from 5.2.1"},
        {QStringLiteral("Manual"), "5.2.1 (5210)", "before updating from 5.2.1"},
        {std::nullopt, "5.2.1 (5210)", "before updating from 5.2.1"},
        {std::nullopt, "v2 beta", "before updating from v2 beta"},
        {std::nullopt, ".3.", "before updating from .3."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.value_or(QStringLiteral("none")).toStdString() + " " + c.version.toStdString());
        Manifest manifest = sampleManifest();
        manifest.kind = c.kind;
        manifest.version = c.version;
        EXPECT_EQ(DataBackup::kindLabel(manifest), c.label);
    }
}
