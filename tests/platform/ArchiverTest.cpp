#include "platform/Archiver.h"

#include "platform/SystemPaths.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/FakeTools.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::readFile;
using test::testRoot;

namespace {

QString example(const QString &name = QStringLiteral("Example"))
{
    const QString app = test::AppBundleBuilder(name).shortVersion("2.0").build(testRoot() + "/Applications");
    const QString executable = app + "/Contents/MacOS/" + name;
    EXPECT_TRUE(QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
    EXPECT_TRUE(QFile::link("MacOS/" + name, app + "/Contents/current"));
    return app;
}

bool zip(const Archiver &archiver, const QString &bundle, const QString &archive)
{
    return QCoro::waitFor(archiver.zipKeepingParent(bundle, archive));
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(Archiver, ZipsTheBundleUnderItsOwnNameKeepingLinksAndExecBits)
{
    const auto archiver = Archiver::system(SystemPaths::fromEnvironment());
    const struct Case {
        const char *name;
    } cases[] = {{"Example"}, {"@Odd"}, {"-Dash"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString app = example(c.name);
        const QString archive = testRoot() + "/" + c.name + ".zip";
        ASSERT_TRUE(zip(*archiver, app, archive));

        const QString out = testRoot() + "/out-" + c.name;
        ASSERT_TRUE(QDir().mkpath(out));
        const auto unzipped = archiver->unzip(archive, out);
        ASSERT_TRUE(unzipped) << unzipped.error().toStdString();
        const QString bundle = out + "/" + c.name + ".app";
        EXPECT_EQ(namesIn(out), QStringList{QString(c.name) + ".app"});
        EXPECT_EQ(readFile(bundle + "/Contents/Info.plist"), readFile(app + "/Contents/Info.plist"));
        EXPECT_TRUE(QFileInfo(bundle + "/Contents/MacOS/" + c.name).isExecutable());
        const QFileInfo link(bundle + "/Contents/current");
        EXPECT_TRUE(link.isSymLink());
        EXPECT_EQ(QFile::symLinkTarget(link.filePath()), bundle + "/Contents/MacOS/" + c.name);
    }
}

TEST(Archiver, RunsBsdtarWithFixedArgumentsAndFailsWhenItDoes)
{
    test::FakeTools tools;
    const QString app = example();
    const QString archive = testRoot() + "/Example.zip";
    const struct Case {
        const char *name;
        int exitCode;
        bool expected;
    } cases[] = {{"succeeds", 0, true}, {"fails", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SystemPaths paths = SystemPaths::fromEnvironment();
        test::FakeTool tool;
        tool.exitCode = c.exitCode;
        ASSERT_TRUE(paths.setToolPath(Tool::Bsdtar, tools.add("bsdtar", tool)));
        EXPECT_EQ(zip(*Archiver::system(paths), app, archive), c.expected);
    }
    const QStringList expected{"-c", "--format",   "zip", "-f", archive, "-C", testRoot() + "/Applications",
                               "--", "Example.app"};
    ASSERT_EQ(tools.calls("bsdtar").size(), 2);
    EXPECT_EQ(tools.calls("bsdtar").at(0), expected);

    SystemPaths missing = SystemPaths::fromEnvironment();
    ASSERT_TRUE(missing.setToolPath(Tool::Bsdtar, testRoot() + "/no-such-bsdtar"));
    EXPECT_FALSE(zip(*Archiver::system(missing), app, archive));
}

TEST(Archiver, UnzipRefusesEntriesThatClimbOutOfTheFolder)
{
    const QString archive = testRoot() + "/evil.zip";
    ASSERT_TRUE(test::ArchiveBuilder()
                    .file("Example.app/Contents/Info.plist", "<plist/>")
                    .file("../outside.txt", "escaped")
                    .write(archive, test::ArchiveBuilder::Format::zip));
    const QString out = testRoot() + "/out";
    ASSERT_TRUE(QDir().mkpath(out));

    EXPECT_FALSE(Archiver::system(SystemPaths::fromEnvironment())->unzip(archive, out));
    EXPECT_FALSE(QFile::exists(testRoot() + "/outside.txt"));
}
