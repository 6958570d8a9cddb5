/*
 * Runs HelperService::installPackage from request to reply inside a system root made for the test,
 * with scripts standing in for installer and pkgutil. The fixture writes a package without a
 * signature, sign() seals it where a test needs that, and install() waits for the reply, which is
 * empty on success and otherwise carries a code and a text. What reached the installer is read
 * from the calls FakeTools recorded and from the copy the script keeps. The staging folder is
 * looked for in the temporary directory once the reply is in.
 */
#include "helper/HelperService.h"
#include "platform/TrustStore.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/FakeTools.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QString sourceFile(const char *relative)
{
    // Climbs two folders from tests/helper to the top of the source tree, so "dev/tools/pkgutil"
    // names the script kept there. A relative __FILE__ is resolved against the working directory
    // of the run.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(u"../../"_s + QString::fromLatin1(relative));
}

// A package in a temporary folder of the test's system root, the stand-in pkgutil reading
// seals of the test's trust store, and a fake installer that keeps a copy of what it was given.
class PackageInstallation : public testing::Test
{
protected:
    // Members are initialised in the order they stand here: root before package, trustFolder
    // before trustStore and trust, tools before received. Moving a line above one it reads from
    // would use an object not yet made.
    const QString root = test::systemRoot();
    const QString package = root + u"/private/var/folders/T/Setup.pkg"_s;
    const QString trustFolder = test::testRoot() + u"/trust"_s;
    const test::ScopedEnv inspector{"QUILLMOSS_INSPECT",
                                    QCoreApplication::applicationDirPath() + u"/quillmoss-inspect"_s};
    const test::ScopedEnv trustStore{"QUILLMOSS_TRUST_STORE", trustFolder};
    const TrustStore trust{trustFolder};
    test::FakeTools tools;
    const QString received = tools.root() + u"/received.pkg"_s;
    SystemPaths paths{root};
    // Empty until the tool paths are known; emplace then builds the service and replaces it when a
    // path changes.
    std::optional<HelperService> service;

    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so a missing program shows up
        // as this message and not as a puzzling refusal later.
        ASSERT_TRUE(QFileInfo(QCoreApplication::applicationDirPath() + u"/quillmoss-inspect"_s).isExecutable())
            << "build quillmoss-inspect first";
        ASSERT_TRUE(test::writeFile(package, QByteArray("xar!") + QByteArray(4096, 'p')));
        ASSERT_TRUE(paths.setToolPath(Tool::Pkgutil, sourceFile("dev/tools/pkgutil")));
        installerDoes({});
        service.emplace(paths, trust, BundleSwap::system());
    }

    // Puts a copy step before the tool's own script. Called as `-pkg <package> -target /`, the
    // script finds the package in $2, and it has to copy it during the run because the staged file
    // is gone once the reply arrives.
    void installerDoes(test::FakeTool tool)
    {
        tool.script = test::FakeTools::utility("cp") + " \"$2\" "
                      + test::FakeTools::shellQuoted(QFile::encodeName(received)) + "\n" + tool.script;
        ASSERT_TRUE(paths.setToolPath(Tool::Installer, tools.add(u"installer"_s, tool)));
        // Building the service again after the change means the tests need not care whether it
        // copies the paths or refers to them.
        service.emplace(paths, trust, BundleSwap::system());
    }

    void sign()
    {
        const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, u"ABCDE12345"_s);
        ASSERT_TRUE(key);
        ASSERT_TRUE(CodeSigner::sign(
            package, {u"com.example.pkg"_s, u"ABCDE12345"_s, u"Developer ID Installer: Example Maker (ABCDE12345)"_s},
            trust, *key));
    }

    HelperReply install() { return test::settle(service->installPackage(HelperCaller{0}, package)); }

    // Staging happens in QDir::tempPath(), outside the test's root, so leftovers are searched for
    // there by their name prefix.
    static QStringList stagingFolders()
    {
        return QDir(QDir::tempPath()).entryList({u"quillmoss-pkg-*"_s}, QDir::AllEntries | QDir::Hidden);
    }
};

} // namespace

TEST_F(PackageInstallation, InstallsTheCheckedCopyForTheWholeSystem)
{
    sign();
    EXPECT_EQ(install(), std::nullopt);

    const auto calls = tools.calls(u"installer"_s);
    ASSERT_EQ(calls.size(), 1);
    ASSERT_EQ(calls.first().size(), 4);
    EXPECT_EQ(calls.first()[0], u"-pkg"_s);
    // The folder name ends in a UUID in capitals: 8 digits, three groups of 4, then 12. The
    // package keeps its own file name inside it.
    const QRegularExpression copy(u"^"_s + QRegularExpression::escape(QDir::tempPath())
                                  + u"/quillmoss-pkg-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}/Setup\\.pkg$"_s);
    EXPECT_TRUE(copy.match(calls.first()[1]).hasMatch()) << calls.first()[1].toStdString();
    EXPECT_EQ(calls.first().mid(2), (QStringList{u"-target"_s, u"/"_s}));
    EXPECT_EQ(test::readFile(received), test::readFile(package));
    EXPECT_EQ(stagingFolders(), QStringList());
}

TEST_F(PackageInstallation, StagingFolderIsPrivateWhileTheInstallerRuns)
{
    sign();
    test::FakeTool tool;
    tool.script = test::FakeTools::utility("stat") + " -c %a \"${2%/*}\" > "
                  + test::FakeTools::shellQuoted(QFile::encodeName(tools.root() + u"/mode"_s)) + "\n";
    installerDoes(tool);
    EXPECT_EQ(install(), std::nullopt);
    EXPECT_EQ(test::readFile(tools.root() + u"/mode"_s), "700\n");
}

TEST_F(PackageInstallation, FailuresAnswerOnceTheStagingFolderIsGone)
{
    // Words from the installer become the error as they are, without its status 3; only the silent
    // failure gets a sentence naming its status, 1. The unsigned package is turned away before the
    // installer is called, hence 0 calls.
    const struct Case {
        const char *name;
        bool signedPackage;
        test::FakeTool installer;
        QString error;
        int installerCalls;
    } cases[] = {
        {"unsigned",
         false,
         {},
         u"The installer package is not signed by an identified developer, so it was not installed."_s,
         0},
        {"silent failure", true, {{}, {}, 1}, u"The package installer returned status 1."_s, 1},
        {"failure with words",
         true,
         {"installer: the upgrade failed\n", "installer: see the log\n", 3},
         u"installer: the upgrade failed\ninstaller: see the log\n"_s,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::writeFile(package, QByteArray("xar!") + QByteArray(4096, 'p')));
        if (c.signedPackage)
            sign();
        // Recorded calls add up over the cases, so a case's own count is the difference.
        const int before = tools.calls(u"installer"_s).size();
        installerDoes(c.installer);
        EXPECT_EQ(install(), (HelperReplyError{1, c.error}));
        EXPECT_EQ(tools.calls(u"installer"_s).size() - before, c.installerCalls);
        EXPECT_EQ(stagingFolders(), QStringList());
    }
}

TEST_F(PackageInstallation, RefusedPathIsNeverCopied)
{
    // The file exists, so the refusal comes from where it lies and not from its being missing.
    const QString elsewhere = root + u"/Applications/Setup.pkg"_s;
    ASSERT_TRUE(test::writeFile(elsewhere, "xar!"));
    EXPECT_EQ(test::settle(service->installPackage(HelperCaller{0}, elsewhere)),
              (HelperReplyError{1, u"The installer is outside a permitted location."_s}));
    EXPECT_EQ(stagingFolders(), QStringList());
    EXPECT_TRUE(tools.calls(u"installer"_s).isEmpty());
}

TEST_F(PackageInstallation, MissingPackageUtilityIsASystemError)
{
    sign();
    // Nothing exists at this path, so the signature cannot be examined. The package is signed
    // beforehand so that code 2 can be told from the code 1 of an unsigned one.
    ASSERT_TRUE(paths.setToolPath(Tool::Pkgutil, root + u"/usr/sbin/no-pkgutil"_s));
    service.emplace(paths, trust, BundleSwap::system());
    const HelperReply reply = install();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 2);
    EXPECT_EQ(stagingFolders(), QStringList());
    EXPECT_TRUE(tools.calls(u"installer"_s).isEmpty());
}
