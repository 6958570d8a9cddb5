#pragma once

#include "StoreFixture.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "backups/DataUpkeep.h"
#include "backups/StagedArchive.h"
#include "support/FakeClock.h"
#include "support/FakeTrash.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <QDateTime>

#include <chrono>
#include <cmath>

namespace quillmoss::test {

// A store whose items are dated by hand: each is stamped an age before the fake clock's now,
// as the store stamps what it keeps.
class StoreAgeFixture : public StoreFixture
{
protected:
    static constexpr std::chrono::hours day{24};

    void SetUp() override
    {
        m_previousTrash = DataBackup::trashItem();
        DataBackup::setTrashItem([this](const QString &path) { return trash.moveToTrash(path); });
    }
    void TearDown() override { DataBackup::setTrashItem(m_previousTrash); }

    QString appFolder(const QString &bundleID = QStringLiteral("com.acme.editor")) const
    {
        return defaultRoot() + u'/' + bundleID;
    }

    QDateTime ago(std::chrono::minutes age) const { return clock.now().addSecs(-qint64(age.count()) * 60); }

    void date(const QString &path, std::chrono::minutes age) const
    {
        ASSERT_TRUE(setModificationDate(path, ago(age))) << path.toStdString();
    }

    // "<label>.zip" in `folder`, kept `age` ago.
    QString archive(const QString &folder, const QString &label, std::chrono::minutes age) const
    {
        const QString path = folder + u'/' + label + QStringLiteral(".zip");
        EXPECT_TRUE(writeFile(path, "PK"));
        date(path, age);
        return path;
    }

    // "<label>.settings" with exported preferences.
    QString settings(const QString &folder, const QString &label, std::chrono::minutes age) const
    {
        const QString path = folder + u'/' + label + QStringLiteral(".settings");
        EXPECT_TRUE(writeFile(path + QStringLiteral("/preferences.plist"), "<plist/>"));
        date(path, age);
        return path;
    }

    // A data snapshot folder named `name` in `folder` whose manifest is dated `age` ago, or has
    // none (`complete` false: the folder itself is dated).
    QString data(const QString &folder, const QString &name, std::chrono::minutes age, bool complete = true) const
    {
        const QString path = folder + u'/' + name;
        EXPECT_TRUE(writeFile(path + QStringLiteral("/com.acme.editor/notes.db"), "rows"));
        if (complete) {
            DataBackup::Manifest manifest;
            manifest.bundleID = QStringLiteral("com.acme.editor");
            manifest.version = name.chopped(5);
            // Manifests keep whole seconds.
            manifest.date = Timestamp{std::floor(Timestamp::fromDateTime(ago(age)).secondsSinceReferenceDate)};
            manifest.kind = QStringLiteral("beforeUpdate");
            EXPECT_TRUE(DataBackup::writeManifest(manifest, path));
        }
        date(path, age);
        return path;
    }

    FakeClock clock{QDateTime::currentDateTimeUtc()};
    FakeTrash trash{testRoot() + QStringLiteral("/Trash")};
    // A temporary folder of the test's own, so what a restore leaves there is the test's.
    ScopedEnv temporary{"TMPDIR", testRoot() + QStringLiteral("/tmp")};

private:
    DataBackup::TrashItem m_previousTrash;
};

} // namespace quillmoss::test
