/*
 * Takes ReceiptRepair through a repair in a test system root: a downloaded or earlier receipt is
 * checked, packed, installed, and the package record forgotten again. The tool scripts do real
 * file work, so results are read from the files as well as from the recorded calls. The fixture
 * starts with an app without a receipt and a fresh download, and tests remove or replace these to
 * steer the choice. repair() only answers whether it worked; installReceipt is called directly
 * where the error matters.
 */
#include "helper/ReceiptRepair.h"
#include "ReceiptPackageTools.h"
#include "ReceiptSigner.h"
#include "support/Await.h"
#include "support/FakeTools.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The same digits end the package identifier below and name the download, so the two constants
// have to change together.
constexpr qint64 storeID = 409183694;
const QString packageID = u"com.tidalsparrow.quillmoss.receipt.409183694"_s;

QString sourceFile(const char *relative)
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(u"../../"_s + QString::fromLatin1(relative));
}

// An App Store app under the test's system root whose update removed its receipt, a receipt
// the App Store downloaded meanwhile, a package builder and installer that really put the
// payload in place and leave a package record, and the stand-in pkgutil forgetting it.
class ReceiptRepairTest : public testing::Test
{
protected:
    // The paths below are built from root and the receipts from store, so these members have to
    // keep their order.
    const QString root = test::systemRoot();
    const QString app = root + u"/Applications/Notes.app"_s;
    const QString receiptPath = ReceiptRepair::receiptPath(app);
    const QString records = root + u"/private/var/db/receipts"_s;
    const QString downloadPath = root + u"/private/var/folders/xy/abc123/T/TemporaryItems/NSIRD_mas_7/"_s
                                 + QString::number(storeID) + u"-receipt"_s;
    // SystemPaths serves the code in this process; a program started from it cannot see that
    // object but can learn the root from the environment.
    const test::ScopedEnv systemRoot{"QUILLMOSS_SYSTEM_ROOT", root};
    const test::ReceiptSigner store;
    // Both texts name the app of Info.plist and so pass the check, but they differ, which lets a
    // test tell which one was installed.
    const QByteArray downloaded = store.sign("fresh receipt of com.example.Notes");
    const QByteArray earlier = store.sign("earlier receipt of com.example.Notes");
    test::FakeTools tools;
    SystemPaths paths{root};

    void SetUp() override
    {
        ASSERT_TRUE(test::writeFile(app + u"/Contents/Info.plist"_s, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.Notes</string></dict></plist>
)"));
        // The installer script touches its record without making folders, so this one must exist
        // beforehand.
        ASSERT_TRUE(QDir().mkpath(records));
        ASSERT_TRUE(test::writeFile(downloadPath, downloaded));
        ASSERT_TRUE(paths.setToolPath(Tool::Pkgutil, sourceFile("dev/tools/pkgutil")));
        pkgbuildDoes({});
        installerDoes({});
    }

    // The package is a tar of the payload, with where it goes and its identifier beside it;
    // the payload's modes are noted for the test.
    void pkgbuildDoes(test::FakeTool tool)
    {
        // The packing lines run ahead of the tool's own script, so a tool with nothing added still
        // builds a usable package.
        tool.script = test::receiptPackageBuilderScript(tools.root() + u"/modes"_s) + tool.script;
        ASSERT_TRUE(paths.setToolPath(Tool::Pkgbuild, tools.add(u"pkgbuild"_s, tool)));
    }

    void installerDoes(test::FakeTool tool)
    {
        // Installing comes first here too: an installer told to fail has by then unpacked the
        // receipt and left its record, which is the state the cleanup has to deal with.
        tool.script = test::receiptPackageInstallerScript(records) + tool.script;
        ASSERT_TRUE(paths.setToolPath(Tool::Installer, tools.add(u"installer"_s, tool)));
    }

    ReceiptRepairRequest request(std::optional<QByteArray> earlierReceipt = std::nullopt) const
    {
        // The user is the one running the test, who owns the download SetUp wrote. The start is
        // taken now, moments after that write, so the download counts as fresh.
        return {storeID, ::geteuid(), app, std::move(earlierReceipt), std::chrono::system_clock::now()};
    }

    bool repair(std::optional<QByteArray> earlierReceipt = std::nullopt)
    {
        return test::settle(
            ReceiptRepair::repair(paths, ReceiptCheck(store.rootPem()), request(std::move(earlierReceipt))));
    }

    QStringList workFolders() const
    {
        return QDir(root + u"/Library/PrivilegedHelperTools"_s)
            .entryList({u"com.tidalsparrow.quillmoss.receipt-*"_s}, QDir::AllEntries | QDir::Hidden);
    }
};

} // namespace

TEST_F(ReceiptRepairTest, RemovedReceiptIsPutBackAndItsPackageForgotten)
{
    // An earlier receipt is offered as well, yet the download is the one expected in place.
    EXPECT_TRUE(repair(earlier));

    EXPECT_EQ(test::readFile(receiptPath), downloaded);
    EXPECT_EQ(workFolders(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(records + u'/' + packageID + u".plist"_s));

    const auto builds = tools.calls(u"pkgbuild"_s);
    ASSERT_EQ(builds.size(), 1);
    // The package path is the last argument and its parent is the work folder. That folder is gone
    // by now, so only its name can be checked.
    const QString folder = QFileInfo(builds[0].last()).path();
    EXPECT_TRUE(QRegularExpression(u"^"_s + QRegularExpression::escape(root)
                                   + u"/Library/PrivilegedHelperTools/com\\.tidalsparrow\\.quillmoss\\.receipt-"
                                     u"[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s)
                    .match(folder)
                    .hasMatch())
        << folder.toStdString();
    // The install location is the _MASReceipt folder and not the file, because the payload under
    // --root is a folder holding a file named receipt.
    EXPECT_EQ(builds[0], (QStringList{u"--root"_s, folder + u"/root"_s, u"--identifier"_s, packageID, u"--version"_s,
                                      u"1"_s, u"--install-location"_s, app + u"/Contents/_MASReceipt"_s,
                                      u"--ownership"_s, u"recommended"_s, folder + u"/receipt.pkg"_s}));
    // On macOS this keeps extended attributes from being packed as extra "._" files.
    EXPECT_EQ(tools.environment(u"pkgbuild"_s, 0).value(u"COPYFILE_DISABLE"_s), u"1"_s);
    // The builder noted the payload folder first and the receipt second, a line each.
    EXPECT_EQ(test::readFile(tools.root() + u"/modes"_s), "700\n644\n");
    EXPECT_EQ(tools.calls(u"installer"_s),
              (QList<QStringList>{{u"-pkg"_s, folder + u"/receipt.pkg"_s, u"-target"_s, u"/"_s}}));
}

TEST_F(ReceiptRepairTest, TriesTheCandidatesInTurnAndStopsAtTheFirstInstalled)
{
    const test::ReceiptSigner selfSigned(test::ReceiptSigner::appleRoot, test::ReceiptSigner::storeLeaf,
                                         test::ReceiptSigner::Leaf::selfSigned);
    const test::FakeTool failing{"", "pkgbuild: cannot build\n", 1};
    // The number of builds shows which candidates got as far as packing. A receipt that fails the
    // check costs no build, so the self-signed download followed by a good earlier receipt gives
    // 1, while two good candidates with a failing builder give 2.
    const struct Case {
        const char *name;
        std::optional<QByteArray> download;
        std::optional<QByteArray> earlier;
        test::FakeTool pkgbuild;
        bool repaired;
        std::optional<QByteArray> installed;
        int builds;
    } cases[] = {
        {"the download first", downloaded, earlier, {}, true, downloaded, 1},
        {"a download of another signer passed over",
         selfSigned.sign("com.example.Notes"),
         earlier,
         {},
         true,
         earlier,
         1},
        {"no download", std::nullopt, earlier, {}, true, earlier, 1},
        {"neither", std::nullopt, std::nullopt, {}, false, std::nullopt, 0},
        {"an earlier receipt of another app",
         std::nullopt,
         store.sign("com.example.Other"),
         {},
         false,
         std::nullopt,
         0},
        {"every install failing", downloaded, earlier, failing, false, std::nullopt, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The receipt an earlier case installed would make the app look whole, and its download
        // could be chosen again, so both go first.
        QFile::remove(receiptPath);
        QFile::remove(downloadPath);
        if (c.download) {
            ASSERT_TRUE(test::writeFile(downloadPath, *c.download));
        }
        pkgbuildDoes(c.pkgbuild);
        const qsizetype before = tools.calls(u"pkgbuild"_s).size();
        EXPECT_EQ(repair(c.earlier), c.repaired);
        EXPECT_EQ(tools.calls(u"pkgbuild"_s).size() - before, c.builds);
        // A missing file becomes nullopt, which keeps it apart from an empty receipt.
        EXPECT_EQ(QFileInfo::exists(receiptPath) ? std::optional(test::readFile(receiptPath)) : std::nullopt,
                  c.installed);
        EXPECT_EQ(workFolders(), QStringList());
    }
}

TEST_F(ReceiptRepairTest, LeavesAnAppAloneThatHasAReceiptOrNoIdentifier)
{
    // "kept" is no valid receipt, so the mere presence of the file is enough to stop the repair.
    ASSERT_TRUE(test::writeFile(receiptPath, "kept"));
    EXPECT_FALSE(repair(earlier));
    EXPECT_EQ(test::readFile(receiptPath), "kept");

    ASSERT_TRUE(QFile::remove(receiptPath));
    // Without a readable identifier there is nothing to match a receipt against, so even the good
    // candidates are left unused. The count of builds at the end covers both halves of the test.
    ASSERT_TRUE(test::writeFile(app + u"/Contents/Info.plist"_s, "not a property list"));
    EXPECT_FALSE(repair(earlier));
    EXPECT_FALSE(QFileInfo::exists(receiptPath));
    EXPECT_EQ(tools.calls(u"pkgbuild"_s).size(), 0);
}

TEST_F(ReceiptRepairTest, FailedInstallAnswersTheToolsOutputAndStillForgetsThePackage)
{
    // The builder's two texts are joined in order into one error, and its failure keeps the
    // installer from being called. A failing installer is called once, and its own words are the
    // error.
    const struct Case {
        const char *name;
        test::FakeTool pkgbuild;
        test::FakeTool installer;
        QString error;
        int installs;
    } cases[] = {
        {"builder fails", {"building\n", "pkgbuild: no room\n", 1}, {}, u"building\npkgbuild: no room\n"_s, 0},
        {"installer fails", {}, {"installer: The install failed.\n", "", 1}, u"installer: The install failed.\n"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pkgbuildDoes(c.pkgbuild);
        installerDoes(c.installer);
        const qsizetype installsBefore = tools.calls(u"installer"_s).size();
        const auto installed = test::settle(ReceiptRepair::installReceipt(paths, downloaded, receiptPath, storeID));
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error(), HelperError::refused(c.error));
        EXPECT_EQ(tools.calls(u"installer"_s).size() - installsBefore, c.installs);
        // The installer ran and left its record: the record is forgotten all the same.
        EXPECT_FALSE(QFileInfo::exists(records + u'/' + packageID + u".plist"_s));
        EXPECT_EQ(workFolders(), QStringList());
        // The failing installer had already unpacked the receipt, so it is removed before another
        // case runs.
        QFile::remove(receiptPath);
    }
}
