#include "BackupsFixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class BackupGroupsTest : public BackupsFixture
{
protected:
    QList<BackupGroups::AppGroup> build(const QList<AppRecord> &records = {}) const
    {
        QList<BackupGroups::NamedRecord> named;
        for (const AppRecord &record : records)
            named.append({record, record.app.name});
        return BackupGroups::build(root(), named, QLocale(QStringLiteral("en_US")), *sizes);
    }

    static BackupApps::Info sidecarNamed(const QString &name)
    {
        return BackupApps::Info{name, name + QStringLiteral(".app"), std::nullopt, std::nullopt, std::nullopt};
    }
};

TEST_F(BackupGroupsTest, AMissingOrEmptyStoreHasNoGroups)
{
    EXPECT_TRUE(build().isEmpty());
    ASSERT_TRUE(QDir().mkpath(root()));
    EXPECT_TRUE(build().isEmpty());
}

TEST_F(BackupGroupsTest, TheLatestDateIsTheNewestKeptItemOrSnapshot)
{
    builder.snapshot(QStringLiteral("com.acme.snapshots"), QStringLiteral("3.0"), 2 * day);
    builder.forward(QStringLiteral("com.acme.forward"), QStringLiteral("5.0"), 3 * day);
    builder.kept(QStringLiteral("com.acme.both"), QStringLiteral("1.0"), 6 * day);
    builder.snapshot(QStringLiteral("com.acme.both"), QStringLiteral("1.0"), 5 * day);

    const QList<BackupGroups::AppGroup> groups = build();
    ASSERT_EQ(idsOf(groups), (QStringList{"com.acme.snapshots", "com.acme.forward", "com.acme.both"}));

    const BackupGroups::AppGroup &snapshotOnly = groups.at(0);
    EXPECT_TRUE(snapshotOnly.backups.isEmpty());
    ASSERT_TRUE(snapshotOnly.snapshot);
    EXPECT_EQ(snapshotOnly.latestDate(), snapshotOnly.snapshot->data.date);

    const BackupGroups::AppGroup &forwardOnly = groups.at(1);
    ASSERT_EQ(forwardOnly.backups.size(), 1);
    EXPECT_TRUE(forwardOnly.keptVersions().isEmpty());
    EXPECT_EQ(forwardOnly.latestDate(), forwardOnly.backups.first().date);
    EXPECT_EQ(forwardOnly.latestDate().toDateTime(), builder.ago(3 * day));

    const BackupGroups::AppGroup &both = groups.at(2);
    EXPECT_EQ(both.keptVersions().size(), 1);
    EXPECT_EQ(both.latestDate(), both.snapshot->data.date);
}

TEST_F(BackupGroupsTest, EqualDatesOrderByNameAsFilesAreOrderedThenById)
{
    struct Case {
        const char *label;
        QString firstID, firstName, secondID, secondName;
    };
    const Case cases[] = {
        {"digits by value", "com.z.app2", "App 2", "com.a.app10", "App 10"},
        {"case ignored", "com.z.alpha", "alpha", "com.a.beta", "Beta"},
        {"same names by id", "com.a.notes", "Notes", "com.b.notes", "Notes"},
    };
    for (const Case &c : cases) {
        QDir(root()).removeRecursively();
        // Listed in the opposite order, so the sort has to move them.
        for (const auto &[id, name] : {std::pair{c.secondID, c.secondName}, std::pair{c.firstID, c.firstName}}) {
            builder.kept(id, QStringLiteral("1.0"), day);
            builder.sidecar(id, sidecarNamed(name));
        }
        EXPECT_EQ(idsOf(build()), (QStringList{c.firstID, c.secondID})) << c.label;
    }
}

TEST_F(BackupGroupsTest, WithoutRecordsEveryGroupIsRemovedAndNamedBySidecarOrId)
{
    builder.kept(QStringLiteral("com.acme.editor"), QStringLiteral("1.0"), day);
    builder.sidecar(QStringLiteral("com.acme.editor"), sidecarNamed(QStringLiteral("Editor")));
    builder.kept(QStringLiteral("com.acme.bare"), QStringLiteral("1.0"), 2 * day);

    const QList<BackupGroups::AppGroup> groups = build();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_FALSE(groups.at(0).isInstalled());
    EXPECT_FALSE(groups.at(1).isInstalled());
    EXPECT_EQ(groups.at(0).name(), "Editor");
    EXPECT_EQ(groups.at(1).name(), "com.acme.bare");
}

TEST_F(BackupGroupsTest, AnInstalledAppIsNamedByItsFirstRecord)
{
    builder.kept(QStringLiteral("com.acme.editor"), QStringLiteral("1.0"), day);
    builder.sidecar(QStringLiteral("com.acme.editor"), sidecarNamed(QStringLiteral("Old Editor")));

    const QList<BackupGroups::AppGroup> groups =
        build({installed("com.acme.editor", "Editor Pro"), installed("com.acme.editor", "Second Copy")});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_TRUE(groups.first().isInstalled());
    EXPECT_EQ(groups.first().name(), "Editor Pro");
}

TEST_F(BackupGroupsTest, OnlyAnInstalledUnhandledReturnWithCompleteDataCounts)
{
    struct Case {
        const char *label;
        bool installed;
        bool returned;
        std::optional<bool> handled;
        bool data;
        bool expected;
    };
    const Case cases[] = {
        {"all four", true, true, std::nullopt, true, true},
        {"handled false", true, true, false, true, true},
        {"not installed", false, true, std::nullopt, true, false},
        {"never returned", true, false, std::nullopt, true, false},
        {"handled", true, true, true, true, false},
        {"no data", true, true, std::nullopt, false, false},
    };
    const QString id = QStringLiteral("com.acme.editor");
    for (const Case &c : cases) {
        QDir(root()).removeRecursively();
        builder.kept(id, QStringLiteral("1.0"), day, c.data ? QStringLiteral("notes.db") : QString());
        BackupApps::Info info = sidecarNamed(QStringLiteral("Editor"));
        info.removedAt = Timestamp::fromDateTime(builder.ago(3 * day));
        if (c.returned)
            info.returnedAt = Timestamp::fromDateTime(builder.ago(day));
        info.returnHandled = c.handled;
        builder.sidecar(id, info);

        const QList<BackupGroups::AppGroup> groups =
            build(c.installed ? QList<AppRecord>{installed(id, "Editor")} : QList<AppRecord>{});
        ASSERT_EQ(groups.size(), 1) << c.label;
        EXPECT_EQ(groups.first().returnedWithData(), c.expected) << c.label;
    }
}

TEST_F(BackupGroupsTest, AnUnfinishedSnapshotMakesNoGroup)
{
    builder.snapshot(QStringLiteral("com.acme.editor"), QStringLiteral("1.0"), day, QStringLiteral("notes.db"), false);
    EXPECT_TRUE(build().isEmpty());
}

TEST_F(BackupGroupsTest, EntriesOfEqualDatesKeepTheirOrder)
{
    const Timestamp early{100.0};
    const Timestamp late{200.0};
    QList<BackupGroups::Entry> entries = {{QStringLiteral("kept"), early, std::nullopt, std::nullopt},
                                          {QStringLiteral("snapshot"), early, std::nullopt, std::nullopt},
                                          {QStringLiteral("newer"), late, std::nullopt, std::nullopt}};
    std::stable_sort(entries.begin(), entries.end(), BackupGroups::Entry::sortsBefore);
    QStringList ids;
    for (const BackupGroups::Entry &entry : entries)
        ids.append(entry.id);
    EXPECT_EQ(ids, (QStringList{"newer", "kept", "snapshot"}));
}

} // namespace
