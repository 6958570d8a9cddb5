#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/Inspector.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using test::ArchiveBuilder;

TEST(InspectPeek, PrintsTheAppsInADownload)
{
    const QString scratch = test::testRoot() + u"/scratch"_s;
    const QString notes =
        test::AppBundleBuilder(u"Notes"_s).identifier(u"com.example.notes"_s).shortVersion(u"7.1"_s).build(scratch);
    const QString tool = test::AppBundleBuilder(u"Helper"_s).remove(u"CFBundleIdentifier"_s).build(scratch);
    // A zip file known by its first bytes alone.
    const QString zip = test::testRoot() + u"/download"_s;
    ArchiveBuilder().tree(notes, u"Notes.app"_s).tree(tool, u"Helper.app"_s).write(zip, ArchiveBuilder::Format::zip);

    const test::InspectorRun run = test::runInspector({u"peek"_s, zip, u"--bundle-id"_s, u"com.example.notes"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(printed.keys(), (QStringList{u"app"_s, u"found"_s}));
    EXPECT_EQ(printed.value(u"app"_s).toObject().value(u"bundleIdentifier"_s).toString(), u"com.example.notes"_s);
    EXPECT_EQ(printed.value(u"app"_s).toObject().value(u"shortVersion"_s).toString(), u"7.1"_s);
    const QJsonArray expected{
        QJsonObject{{u"fileName"_s, u"Helper.app"_s}, {u"bundleID"_s, u""_s}, {u"teamID"_s, QJsonValue()}},
        QJsonObject{
            {u"fileName"_s, u"Notes.app"_s}, {u"bundleID"_s, u"com.example.notes"_s}, {u"teamID"_s, QJsonValue()}},
    };
    EXPECT_EQ(printed.value(u"found"_s).toArray(), expected);

    const test::InspectorRun other = test::runInspector({u"peek"_s, zip, u"--bundle-id"_s, u"com.example.other"_s});
    EXPECT_EQ(QJsonDocument::fromJson(other.out).object().value(u"app"_s), QJsonValue());
}

TEST(InspectPeek, PrintsNullForWhatItCannotLookInto)
{
    const QString package = test::testRoot() + u"/Setup.pkg"_s;
    ArchiveBuilder().file(u"Distribution"_s, "<installer-gui-script/>").write(package, ArchiveBuilder::Format::package);
    const test::InspectorRun run = test::runInspector({u"peek"_s, package, u"--bundle-id"_s, u"com.example.notes"_s});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "null\n");
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({u"qm-peek-*"_s}, QDir::Dirs | QDir::Hidden).isEmpty());

    EXPECT_EQ(test::runInspector({u"peek"_s, package}).exitCode, 2);
    EXPECT_EQ(test::runInspector({u"peek"_s, u"--bundle-id"_s, u"x"_s}).exitCode, 2);
}
