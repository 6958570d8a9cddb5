#include "records/PackageReceipts.h"
#include "support/Await.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;
using PackageReceipts::Receipt;

namespace {

const QByteArray fooInfo = "volume: /\n"
                           "path: Applications/Foo.app\n"
                           "\n"
                           "pkgid: com.example.foo\n"
                           "pkg-version: 2.1.0\n"
                           "install-time: 1700000000\n";

SystemPaths pathsWithPkgutil(test::FakeTools &tools, const test::FakeTool &behaviour)
{
    SystemPaths paths(test::systemRoot());
    paths.setToolPath(Tool::Pkgutil, tools.add(QStringLiteral("pkgutil"), behaviour));
    return paths;
}

} // namespace

TEST(PackageReceipts, ParsesTheFirstPackageOfTheToolsAnswer)
{
    const struct {
        const char *what;
        QString output;
        std::optional<Receipt> receipt;
    } cases[] = {
        {"whole answer", QString::fromUtf8(fooInfo), Receipt{"com.example.foo", "2.1.0"}},
        {"two packages, the system's first",
         "pkgid: com.apple.pkg.Something\npkg-version: 1.0\n\npkgid: com.example.foo\npkg-version: 2.0\n",
         std::nullopt},
        {"two packages, the system's second",
         "pkgid: com.example.foo\npkg-version: 2.0\npkgid: com.apple.pkg.Something\npkg-version: 1.0\n",
         Receipt{"com.example.foo", "2.0"}},
        {"no version", "pkgid: com.example.foo\ninstall-time: 1\n", std::nullopt},
        {"no package", "pkg-version: 1.0\n", std::nullopt},
        {"colon in the value", "pkgid: com.example.foo\npkg-version: 1.0:beta\n",
         Receipt{"com.example.foo", "1.0:beta"}},
        {"key with nothing after the colon is no line", "pkgid:\npkgid: com.example.foo\npkg-version: 1.0\n",
         Receipt{"com.example.foo", "1.0"}},
        {"empty value after a blank still counts", "pkgid: \npkgid: com.example.foo\npkg-version: 1.0\n", std::nullopt},
        {"line starting with a colon", ":pkgid: x\npkgid: com.example.foo\npkg-version: 1\n",
         Receipt{"com.example.foo", "1"}},
        {"tabs, spaces and carriage returns", "pkgid:\tcom.example.foo \r\n pkg-version :  3 \r\n",
         Receipt{"com.example.foo", "3"}},
        {"keys are exact", "PKGID: com.example.foo\npkgid : com.example.bar\nPkg-Version: 1\npkg-version: 2\n",
         Receipt{"com.example.bar", "2"}},
        {"case of the system prefix", "pkgid: COM.APPLE.pkg\npkg-version: 1\n", Receipt{"COM.APPLE.pkg", "1"}},
        {"error text", "No receipt for '/Applications/Foo.app' found at '/'.\n", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackageReceipts::parseFileInfo(c.output), c.receipt) << c.what;
}

TEST(PackageReceipts, AsksTheToolAboutTheBundlePath)
{
    test::FakeTools tools;
    const SystemPaths paths = pathsWithPkgutil(tools, {.standardOutput = fooInfo, .exitCode = 0});
    const QString bundle = test::testRoot() + QStringLiteral("/Foo Bar.app");
    const auto answer = test::settle(PackageReceipts::receipt(QUrl::fromLocalFile(bundle), paths));
    EXPECT_EQ(answer, (Receipt{"com.example.foo", "2.1.0"}));
    ASSERT_EQ(tools.calls(QStringLiteral("pkgutil")).size(), 1);
    EXPECT_EQ(tools.calls(QStringLiteral("pkgutil")).first(), QStringList({QStringLiteral("--file-info"), bundle}));
}

TEST(PackageReceipts, ReadsTheAnswerWhateverTheExitStatus)
{
    test::FakeTools tools;
    const SystemPaths paths = pathsWithPkgutil(tools, {.standardOutput = fooInfo, .exitCode = 1});
    EXPECT_EQ(
        test::settle(PackageReceipts::receipt(QUrl::fromLocalFile(QStringLiteral("/Applications/Foo.app")), paths)),
        (Receipt{"com.example.foo", "2.1.0"}));
}

TEST(PackageReceipts, NoReceiptWhenTheToolSaysNothingUseful)
{
    const QUrl bundle = QUrl::fromLocalFile(QStringLiteral("/Applications/Foo.app"));
    {
        // No receipt: the tool complains on standard error only.
        test::FakeTools tools;
        const SystemPaths paths = pathsWithPkgutil(
            tools, {.standardError = "No receipt for '/Applications/Foo.app' found at '/'.\n", .exitCode = 1});
        EXPECT_EQ(test::settle(PackageReceipts::receipt(bundle, paths)), std::nullopt);
    }
    {
        // Invalid UTF-8 is replaced, not fatal.
        test::FakeTools tools;
        const SystemPaths paths =
            pathsWithPkgutil(tools, {.standardOutput = "pkgid: com.example.\xFF\xFE\npkg-version: 1\n"});
        EXPECT_EQ(test::settle(PackageReceipts::receipt(bundle, paths)),
                  (Receipt{QStringLiteral(u"com.example.\uFFFD\uFFFD"), "1"}));
    }
    // The macOS path under the test's system root holds no tool.
    EXPECT_EQ(test::settle(PackageReceipts::receipt(bundle, SystemPaths(test::systemRoot()))), std::nullopt);
}

TEST(PackageReceipts, RefusesPathsTheToolCouldReadAsOptions)
{
    test::FakeTools tools;
    const SystemPaths paths = pathsWithPkgutil(tools, {.standardOutput = fooInfo});
    for (const QUrl &bundle :
         {QUrl(QStringLiteral("https://example.com/Foo.app")), QUrl(QStringLiteral("-rf")), QUrl()})
        EXPECT_EQ(test::settle(PackageReceipts::receipt(bundle, paths)), std::nullopt)
            << bundle.toString().toStdString();
    EXPECT_TRUE(tools.calls(QStringLiteral("pkgutil")).isEmpty());
}

TEST(PackageReceipts, CancelledLookupEndsWithoutAnswer)
{
    test::FakeTools tools;
    const SystemPaths paths = pathsWithPkgutil(tools, {.standardOutput = fooInfo, .sleep = std::chrono::seconds(20)});
    CancelSource source;
    source.request_stop();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(test::settle(PackageReceipts::receipt(QUrl::fromLocalFile(QStringLiteral("/Applications/Foo.app")), paths,
                                                    source.get_token())),
              std::nullopt);
    EXPECT_LT(timer.elapsed(), 5000);
}
