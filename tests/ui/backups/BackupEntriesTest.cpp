#include "ui/backups/BackupEntries.h"
#include "BackupsFixture.h"
#include "support/Printers.h"
#include "ui/backups/DataContents.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class BackupEntriesTest : public BackupsFixture
{
protected:
    Timestamp at(std::chrono::minutes age) const { return Timestamp::fromDateTime(builder.ago(age)); }

    static DataBackup::Manifest manifest(const QString &version, const QString &kind)
    {
        DataBackup::Manifest manifest;
        manifest.version = version;
        manifest.kind = kind;
        return manifest;
    }

    DataBackup::Summary data(const QString &url, std::chrono::minutes age, qint64 bytes,
                             std::optional<DataBackup::Manifest> manifest) const
    {
        DataBackup::Summary summary;
        summary.url = url;
        summary.date = at(age);
        summary.logicalBytes = bytes;
        summary.manifest = std::move(manifest);
        return summary;
    }

    Backup backup(const QString &label, std::chrono::minutes age, bool forward = false,
                  std::optional<DataBackup::Summary> kept = std::nullopt) const
    {
        return Backup{QStringLiteral("com.acme.notes"),
                      label,
                      QStringLiteral("/store/") + label + ".zip",
                      at(age),
                      1'000'000,
                      forward,
                      std::move(kept)};
    }

    BackupGroups::AppGroup group(bool installed) const
    {
        BackupGroups::AppGroup group;
        group.id = QStringLiteral("com.acme.notes");
        if (installed)
            group.record = BackupsFixture::installed(group.id, QStringLiteral("Notes"));
        return group;
    }

    QList<BackupEntryLine> rows(const BackupGroups::AppGroup &group, const QSet<QString> &expanded = {}) const
    {
        return BackupEntries::rows(group, {.now = clock.now(),
                                           .locale = QLocale(QStringLiteral("en_US")),
                                           .zone = QTimeZone::utc(),
                                           .expanded = expanded});
    }

    // id|version|latest|note|size|action|folder button
    static QStringList described(const QList<BackupEntryLine> &rows)
    {
        QStringList lines;
        for (const BackupEntryLine &row : rows) {
            lines.append(QStringList{row.id, row.version, row.latest ? "latest" : "", row.note, row.size, row.action,
                                     row.hasContents ? "folder" : ""}
                             .join(u'|'));
        }
        return lines;
    }
};

TEST_F(BackupEntriesTest, EachEntryTellsWhatItHoldsAndWhatCanBeDoneWithIt)
{
    struct Case {
        const char *name;
        std::function<BackupGroups::AppGroup()> make;
        QStringList expected;
    };
    const Case cases[] = {
        {"a kept version with data and a newer snapshot",
         [&] {
             BackupGroups::AppGroup g = group(true);
             g.backups = {backup("1.0", 2 * day, false,
                                 data("/store/1.0.data", 2 * day, 500'000, manifest("1.0", "beforeUpdate")))};
             g.snapshot = Snapshot{g.id, data("/store/Snapshot/s.data", day, 2'000'000, manifest("2.1", "scheduled"))};
             return g;
         },
         {"/store/Snapshot/s.data||latest|Data · scheduled|2 MB|Restore data…|folder",
          "/store/1.0.zip|1.0||Data · before updating from 1.0|1.5 MB|Restore data…|folder"}},
        {"a newer copy of an installed app",
         [&] {
             BackupGroups::AppGroup g = group(true);
             g.backups = {backup("3.0", day, true), backup("2.0", 2 * day)};
             return g;
         },
         {"/store/3.0.zip|3.0|latest|Newer|1 MB||", "/store/2.0.zip|2.0|||1 MB||"}},
        {"a newer copy and a version without data of a removed app",
         [&] {
             BackupGroups::AppGroup g = group(false);
             g.backups = {backup("3.0", day, true), backup("2.0", 2 * day)};
             return g;
         },
         {"/store/3.0.zip|3.0|latest|Newer|1 MB||", "/store/2.0.zip|2.0|||1 MB|Reinstall…|"}},
        {"a snapshot whose manifest could not be read",
         [&] {
             BackupGroups::AppGroup g = group(true);
             g.snapshot = Snapshot{g.id, data("/store/Snapshot/s.data", day, 0, std::nullopt)};
             return g;
         },
         {"/store/Snapshot/s.data||latest|Data|Zero KB|Restore data…|"}},
        {"a kept version and a snapshot of the same moment",
         [&] {
             BackupGroups::AppGroup g = group(false);
             g.snapshot = Snapshot{g.id, data("/store/Snapshot/s.data", day, 3'000'000, manifest("2.0", "manual"))};
             g.backups = {backup("2.0", day)};
             return g;
         },
         {"/store/2.0.zip|2.0|latest||1 MB|Reinstall…|",
          "/store/Snapshot/s.data|||Data · backed up by you|3 MB||folder"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(described(rows(c.make())), c.expected) << c.name;
}

TEST_F(BackupEntriesTest, ContentsShowOnlyForAnExpandedEntryWithAManifest)
{
    BackupGroups::AppGroup g = group(true);
    DataBackup::Manifest held = manifest("2.1", "scheduled");
    held.locations = {{QStringLiteral("/Users/me/Library/Application Support/Notes"),
                       QStringLiteral("Notes"),
                       4'000'000,
                       12,
                       {QStringLiteral("Caches")}}};
    g.backups = {backup("2.0", 2 * day, false, data("/store/2.0.data", 2 * day, 0, std::nullopt))};
    g.snapshot = Snapshot{g.id, data("/store/Snapshot/s.data", day, 4'000'000, held)};

    const QList<BackupEntryLine> shown = rows(g, {"/store/Snapshot/s.data", "/store/2.0.data", "/store/2.0.zip"});
    ASSERT_EQ(shown.size(), 2);
    const BackupEntryLine &snapshot = shown.at(0);
    EXPECT_TRUE(snapshot.expanded);
    EXPECT_EQ(snapshot.contentLines, QStringList{"Application Support/Notes · 4 MB · 12 files"});
    EXPECT_EQ(snapshot.leftOut, "Left out: Caches");
    // No manifest: nothing to expand, whatever the page remembers.
    EXPECT_FALSE(shown.at(1).hasContents);
    EXPECT_TRUE(shown.at(1).contentLines.isEmpty());
    EXPECT_TRUE(shown.at(1).leftOut.isEmpty());
}

TEST_F(BackupEntriesTest, ContentsComeFromTheManifestAlone)
{
    using Locations = QList<DataBackup::Location>;
    const auto location = [](const QString &path, qint64 bytes, qint64 files, QStringList skipped) {
        return DataBackup::Location{path, QStringLiteral("x"), bytes, files, std::move(skipped)};
    };
    struct Case {
        const char *name;
        Locations locations;
        QStringList lines;
        QString leftOut;
    };
    const Case cases[] = {
        {"names skipped in two folders, each once, in code-point order",
         {location("/a/tmp-holder", 1000, 1, {"tmp", "Caches"}),
          location("/b/Logs", 2000, 2, {"Logs", ".DS_Store", "tmp"})},
         {"Application Support/tmp-holder · 1 kB · 1 files", "Application Support/Logs · 2 kB · 2 files"},
         "Left out: Caches, Logs, and tmp"},
        {"only .DS_Store left out",
         {location("/a/One", 0, 0, {".DS_Store"}), location("/b/Two", 0, 0, {".DS_Store"})},
         {"Application Support/One · Zero KB · 0 files", "Application Support/Two · Zero KB · 0 files"},
         ""},
        {"a folder named by its last name, whatever the rest of the path",
         {location("/Users/me/Library/Application Support/Example App", 12'000'000, 40, {})},
         {"Application Support/Example App · 12 MB · 40 files"},
         ""},
        {"no locations", {}, {}, ""},
    };
    const QLocale locale = model->appLocale();
    for (const Case &c : cases) {
        DataBackup::Manifest manifest;
        manifest.locations = c.locations;
        EXPECT_EQ(DataContents::lines(manifest, locale), c.lines) << c.name;
        EXPECT_EQ(DataContents::leftOutLine(manifest, locale), c.leftOut) << c.name;
    }
}

} // namespace
