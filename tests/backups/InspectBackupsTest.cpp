#include "backups/RollbackStore.h"
#include "platform/PlistUserDefaults.h"
#include "platform/UserFolders.h"
#include "platform/VolumeInfo.h"

#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

QJsonObject inspectLocation(const QString &folder)
{
    const test::InspectorRun run = test::runInspector({"backups", "location", folder});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

TEST(InspectBackups, PrintsTheCheckWithTheVolumeOfTheFolder)
{
    const QString folder = test::testRoot() + "/drive";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString type = VolumeInfo::system()->facts(folder)->fileSystemType;

    const QJsonObject answer = inspectLocation(folder);
    EXPECT_EQ(answer.value("fsType").toString(), type);
    EXPECT_TRUE(answer.value("volumeName").isNull());
    // Whatever disk the tests run on, the answer follows from its type.
    if (answer.value("check").toString() == "unsupportedFormat") {
        EXPECT_EQ(answer.value("format").toString(), type);
        EXPECT_EQ(answer.keys(), (QStringList{"check", "format", "fsType", "volumeName"}));
    } else {
        EXPECT_EQ(answer.value("check").toString(), "usable");
        EXPECT_EQ(answer.keys(), (QStringList{"check", "fsType", "volumeName"}));
    }
}

TEST(InspectBackups, ReadsTheStoreOfThisUser)
{
    const QString folder = test::testRoot() + "/drive";
    ASSERT_TRUE(QDir().mkpath(folder));
    auto defaults =
        PlistUserDefaults::open(UserFolders().preferences(UserFolders::Create::Yes), UserDefaults::standardDomain());
    ASSERT_TRUE(defaults->setString(QString::fromUtf16(RollbackStore::locationKey), folder));

    EXPECT_EQ(inspectLocation(folder).value("check").toString(), "sameLocation");
    EXPECT_EQ(inspectLocation(folder + "/Quillmoss Backups.noindex/app").value("check").toString(), "unusable");
    ASSERT_TRUE(QDir().mkpath(folder + "/Quillmoss Backups.noindex/app"));
    EXPECT_EQ(inspectLocation(folder + "/Quillmoss Backups.noindex/app").value("check").toString(), "insideBackups");
    // ".." after a link is the system's: this names the store's own folder, not one beside the link.
    ASSERT_TRUE(QFile::link(folder + "/Quillmoss Backups.noindex/app", test::testRoot() + "/app-link"));
    EXPECT_EQ(inspectLocation(test::testRoot() + "/app-link/../app").value("check").toString(), "insideBackups");
}

TEST(InspectBackups, MissingFoldersAndWrongArguments)
{
    const QJsonObject answer = inspectLocation("/media/ann/Backup Drive/missing");
    EXPECT_EQ(answer.value("check").toString(), "unusable");
    EXPECT_TRUE(answer.value("fsType").isNull());
    EXPECT_EQ(answer.value("volumeName").toString(), "Backup Drive");

    for (const QStringList &arguments :
         {QStringList{"backups"}, QStringList{"backups", "where", "/tmp"}, QStringList{"backups", "location"},
          QStringList{"backups", "location", "a", "b"}}) {
        const test::InspectorRun run = test::runInspector(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(' ').toStdString();
    }
}
