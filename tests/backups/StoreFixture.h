#pragma once

#include "backups/RollbackStore.h"
#include "platform/UserFolders.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/InMemoryUserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quillmoss::test {

// A store over in-memory defaults, the test's own Application Support folder, a volume the
// test describes and a copier that really copies.
class StoreFixture : public ::testing::Test
{
protected:
    QString defaultRoot() const { return testHome() + "/.local/share/Quillmoss/Rollback.noindex"; }
    QString drive() const { return testRoot() + "/drive"; }
    QString driveRoot() const { return drive() + "/Quillmoss Backups.noindex"; }

    void chooseLocation(const QString &folder)
    {
        defaults.setString(QString::fromUtf16(RollbackStore::locationKey), folder);
    }

    static void makeFolder(const QString &path) { ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString(); }
    static void makeLink(const QString &target, const QString &link)
    {
        ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
    }

    InMemoryUserDefaults defaults;
    UserFolders folders;
    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    RollbackStore store{defaults, folders, volumes, copier};
};

} // namespace quillmoss::test
