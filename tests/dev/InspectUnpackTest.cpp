#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/DiskImageBuilder.h"
#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using test::ArchiveBuilder;

namespace {

QJsonObject printed(const test::InspectorRun &run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

QJsonObject expected(const char *format, const char *outcome, const QJsonValue &name, const QJsonValue &failure,
                     const QJsonValue &text)
{
    return QJsonObject{{u"format"_s, QString::fromLatin1(format)},
                       {u"outcome"_s, QString::fromLatin1(outcome)},
                       {u"name"_s, name},
                       {u"failure"_s, failure},
                       {u"text"_s, text}};
}

} // namespace

TEST(InspectUnpack, PrintsWhatADownloadHolds)
{
    const QString scratch = test::testRoot() + u"/scratch"_s;
    const QString notes = test::AppBundleBuilder(u"Notes"_s).identifier(u"com.example.notes"_s).build(scratch);
    const QString zip = test::testRoot() + u"/Notes.zip"_s;
    ArchiveBuilder().tree(notes, u"Notes.app"_s).write(zip, ArchiveBuilder::Format::zip);
    const QString package = test::testRoot() + u"/Setup.mpkg"_s;
    ArchiveBuilder().file(u"Distribution"_s, "<installer-gui-script/>").write(package, ArchiveBuilder::Format::package);
    const QString volume = test::testRoot() + u"/volume"_s;
    test::AppBundleBuilder(u"Notes 7"_s).identifier(u"com.example.notes"_s).build(volume);
    const QString image = test::testRoot() + u"/Notes 7.dmg"_s;
    test::DiskImageBuilder::build(volume, image);

    EXPECT_EQ(printed(test::runInspector({u"unpack"_s, zip, u"--bundle-id"_s, u"com.example.notes"_s})),
              expected("zip", "app", u"Notes.app"_s, QJsonValue(), QJsonValue()));
    EXPECT_EQ(printed(test::runInspector({u"unpack"_s, zip, u"--bundle-id"_s, u"com.example.other"_s})),
              expected("zip", "failure", QJsonValue(), u"otherAppInDownload"_s,
                       u"The update’s download is Notes, a different app, so Quillmoss didn’t install it."_s));
    EXPECT_EQ(printed(test::runInspector({u"unpack"_s, package, u"--bundle-id"_s, u"com.example.notes"_s})),
              expected("package", "package", u"update.mpkg"_s, QJsonValue(), QJsonValue()));
    EXPECT_EQ(printed(test::runInspector({u"unpack"_s, image, u"--bundle-id"_s, u"com.example.notes"_s,
                                          u"--installed-name"_s, u"Notes 6.app"_s, u"--installed-version"_s, u"6.2"_s,
                                          u"--offered-version"_s, u"7.0"_s})),
              expected("diskImage", "failure", QJsonValue(), u"newMajorApp"_s,
                       u"This version comes as a separate app, so it installs next to the one you have. Download it "
                       "yourself."_s));
    EXPECT_EQ(printed(test::runInspector({u"unpack"_s, image, u"--bundle-id"_s, u"com.example.notes"_s})),
              expected("diskImage", "app", u"Notes 7.app"_s, QJsonValue(), QJsonValue()));

    const test::InspectorRun missing =
        test::runInspector({u"unpack"_s, test::testRoot() + u"/none.zip"_s, u"--bundle-id"_s, u"x"_s});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}
