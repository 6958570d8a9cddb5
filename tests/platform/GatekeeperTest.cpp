#include "platform/Gatekeeper.h"
#include "platform/TrustStore.h"

#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

using namespace quillmoss;

namespace quillmoss {
inline void PrintTo(const GatekeeperVerdict &verdict, std::ostream *out)
{
    const auto text = [](const std::optional<bool> &value) { return value ? (*value ? "true" : "false") : "absent"; };
    *out << "(accepted " << text(verdict.accepted) << ", notarized " << text(verdict.notarized) << ')';
}
} // namespace quillmoss

namespace {

constexpr std::optional<bool> absent = std::nullopt;

// The stand-in tools ship with the sources, two folders above this file.
QString sourceFile(const char *relative)
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../") + relative);
}

} // namespace

TEST(Gatekeeper, ReadsTheVerdictAndTheOrigin)
{
    const struct Case {
        const char *text;
        qint32 status;
        GatekeeperVerdict expected;
    } cases[] = {
        {"/Applications/A.app: rejected\nsource=Unnotarized Developer ID\n", 3, {false, false}},
        {"/Applications/A.app: accepted\nsource=Notarized Developer ID\norigin=Developer ID Application: A (T)\n",
         0,
         {true, true}},
        {"/Applications/A.app: accepted\nsource=Mac App Store\n", 0, {true, true}},
        {"/Applications/A.app: accepted\nsource=Developer ID\n", 0, {true, false}},
        {"/Applications/A.app: ACCEPTED\n", 1, {true, absent}},
        {"/Applications/A.app: a sealed resource is missing or invalid\n", 0, {true, absent}},
        {"/Applications/A.app: a sealed resource is missing or invalid\n", 1, {absent, absent}},
        {"", 0, {true, absent}},
        {"", 3, {absent, absent}},
        {"A.app: accepted\n   source=Notarized Developer ID\n", 0, {true, absent}},
        {"A.app: accepted\nSource=Notarized Developer ID\n", 0, {true, absent}},
        {"A.app: accepted\nsource=Developer ID\nsource=Notarized Developer ID\n", 0, {true, false}},
        {"A.app: accepted\r\nsource=Notarized Developer ID\r\n", 0, {true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Gatekeeper::readGatekeeperOutput(QString::fromUtf8(c.text), c.status), c.expected);
    }
}

TEST(Gatekeeper, AssessesSealsThroughTheStandInTool)
{
    const QString inspect = QCoreApplication::applicationDirPath() + QStringLiteral("/quillmoss-inspect");
    ASSERT_TRUE(QFileInfo(inspect).isExecutable()) << "build quillmoss-inspect first";
    const test::ScopedEnv inspectTool("QUILLMOSS_INSPECT", inspect);
    const test::ScopedEnv trustStore("QUILLMOSS_TRUST_STORE", test::testRoot() + QStringLiteral("/trust"));
    const TrustStore store = TrustStore::system();
    ASSERT_TRUE(store.createKey(QStringLiteral("maker"), SealAnchor::developer, QStringLiteral("ABCDE12345")));
    ASSERT_TRUE(store.createKey(QStringLiteral("apple"), SealAnchor::apple));
    SystemPaths paths = SystemPaths::fromEnvironment();
    ASSERT_TRUE(paths.setToolPath(Tool::Spctl, sourceFile("dev/tools/spctl")));

    const auto bundle = [](const char *name) {
        const QString folder = test::testRoot() + QStringLiteral("/") + QLatin1String(name);
        QDir().mkpath(folder);
        return test::AppBundleBuilder(QStringLiteral("Sample")).build(folder);
    };
    const auto developer = [&](const QString &app, bool notarized) {
        return CodeSigner::sign(app,
                                {QStringLiteral("com.example.Sample"), QStringLiteral("ABCDE12345"),
                                 QStringLiteral("Developer ID Application: Sample Maker (ABCDE12345)"), notarized},
                                store, QStringLiteral("maker"));
    };

    const QString notarized = bundle("notarized");
    ASSERT_TRUE(developer(notarized, true));
    const QString plain = bundle("plain");
    ASSERT_TRUE(developer(plain, false));
    const QString apple = bundle("apple");
    ASSERT_TRUE(CodeSigner::sign(apple, {QStringLiteral("com.apple.Sample"), {}, QStringLiteral("Software Signing")},
                                 store, QStringLiteral("apple")));
    const QString unsignedApp = bundle("unsigned");
    const QString tampered = bundle("tampered");
    ASSERT_TRUE(developer(tampered, true));
    QFile extra(tampered + QStringLiteral("/Contents/MacOS/extra"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();

    const struct Case {
        const char *name;
        QString path;
        GatekeeperVerdict expected;
    } cases[] = {
        {"notarized developer", notarized, {true, true}},
        {"developer, not notarized", plain, {false, false}},
        {"Apple", apple, {true, false}},
        {"unsigned", unsignedApp, {false, false}},
        {"tampered", tampered, {false, absent}},
        {"missing", test::testRoot() + QStringLiteral("/missing.app"), {absent, absent}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QCoro::waitFor(Gatekeeper::assessWithGatekeeper(c.path, paths)), c.expected);
    }
}

TEST(Gatekeeper, ToolThatDoesNotRunToItsEndGivesNoVerdict)
{
    using namespace std::chrono_literals;
    const QByteArray verdict = "/Applications/A.app: accepted\nsource=Notarized Developer ID\n";
    const struct Case {
        const char *name;
        test::FakeTool tool;
        std::chrono::milliseconds timeout;
        GatekeeperVerdict expected;
    } cases[] = {
        {"verdict on standard error", {.standardError = verdict}, 20s, {true, true}},
        {"verdict on standard output", {.standardOutput = verdict}, 20s, {true, true}},
        {"failed without a word", {.exitCode = 3}, 20s, {absent, absent}},
        {"stuck after its verdict",
         {.standardError = verdict, .sleep = 60s, .ignoreTerm = true},
         500ms,
         {absent, absent}},
        {"killed after its verdict",
         {.script = "printf '/Applications/A.app: accepted\\nsource=Notarized Developer ID\\n' >&2; kill -KILL $$"},
         20s,
         {absent, absent}},
    };
    test::FakeTools tools;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SystemPaths paths = SystemPaths::fromEnvironment();
        ASSERT_TRUE(paths.setToolPath(Tool::Spctl, tools.add(QStringLiteral("spctl"), c.tool)));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(QCoro::waitFor(Gatekeeper::assessWithGatekeeper(test::testRoot(), paths, c.timeout)), c.expected);
        // The stuck tool is left behind at its time-out, long before it would end.
        EXPECT_LT(clock.elapsed(), 20000);
    }

    SystemPaths missing = SystemPaths::fromEnvironment();
    ASSERT_TRUE(missing.setToolPath(Tool::Spctl, test::testRoot() + QStringLiteral("/no-such-spctl")));
    EXPECT_EQ(QCoro::waitFor(Gatekeeper::assessWithGatekeeper(test::testRoot(), missing)),
              (GatekeeperVerdict{absent, absent}));
}
