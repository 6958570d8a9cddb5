/*
 * Runs quillmoss-inspect as a separate process and takes a bundle through its seal commands, from
 * unsigned to signed and checked. The steps share one trust store and depend on their order: the
 * unsigned answer has to be read before signing, and the key has to exist before it can sign.
 * Verdicts are read from the JSON on standard output, failures of the command itself from the exit
 * code.
 */
#include "support/AppBundleBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

struct Run {
    // Stays at -1 for a process that did not exit normally, so a crash is never mistaken for
    // success.
    int exitCode = -1;
    QByteArray output;
};

Run inspect(const QStringList &arguments)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillmoss-inspect"),
                  QStringList{QStringLiteral("seal")} + arguments);
    EXPECT_TRUE(process.waitForFinished(60'000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

QJsonObject check(const QStringList &arguments)
{
    // Expects exit code 0 even for a bundle that fails the check: the verdict is in `status`, so
    // an unsigned bundle gives -67062 with exit code 0.
    const Run run = inspect(QStringList{QStringLiteral("check")} + arguments);
    EXPECT_EQ(run.exitCode, 0);
    return QJsonDocument::fromJson(run.output).object();
}

} // namespace

TEST(SealTool, MakesKeysSealsAndChecks)
{
    ASSERT_TRUE(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/quillmoss-inspect")).isExecutable())
        << "build quillmoss-inspect first";
    const QString store = test::testRoot() + QStringLiteral("/trust");
    const QString folder = test::testRoot() + QStringLiteral("/apps");
    QDir().mkpath(folder);
    const QString app = test::AppBundleBuilder(QStringLiteral("Sample")).build(folder);

    const QJsonObject unsignedAnswer = check({"--trust-store", store, app});
    EXPECT_EQ(unsignedAnswer.value("status").toInt(), -67062);
    // True only for a null that is written out; a missing member would be undefined and fail here.
    EXPECT_TRUE(unsignedAnswer.value("team").isNull());

    EXPECT_EQ(
        inspect({"new-key", "--trust-store", store, "--anchor", "developer", "--team", "ABCDE12345", "maker"}).exitCode,
        0);
    EXPECT_NE(inspect({"new-key", "--trust-store", store, "--anchor", "ad-hoc", "other"}).exitCode, 0);
    const QString signer = QStringLiteral("Developer ID Application: Sample Maker (ABCDE12345)");
    EXPECT_EQ(inspect({"sign", "--trust-store", store, "--key", "maker", "--identifier", "com.example.Sample", "--team",
                       "ABCDE12345", "--signer", signer, "--notarized", app})
                  .exitCode,
              0);

    const QJsonObject answer = check({"--trust-store", store, app});
    // The default of -1 matters: toInt gives 0 for a missing status, which would look like a pass.
    EXPECT_EQ(answer.value("status").toInt(-1), 0);
    EXPECT_EQ(answer.value("team").toString(), QStringLiteral("ABCDE12345"));
    EXPECT_EQ(answer.value("signer").toString(), signer);
    // The seal itself is valid, as the answer above shows, so this status comes from the
    // requirement alone.
    EXPECT_EQ(check({"--trust-store", store, "--requirement", "anchor apple", app}).value("status").toInt(), -67050);
    EXPECT_EQ(check({"--trust-store", store, "--requirement", "anchor nobody", app}).value("status").toInt(), -67050);
    EXPECT_EQ(check({"--trust-store", store, "--requirement",
                     R"(anchor apple generic and certificate leaf[subject.OU] = "ABCDE12345")", app})
                  .value("status")
                  .toInt(-1),
              0);
    // Another trust store does not list the key.
    EXPECT_EQ(check({"--trust-store", test::testRoot() + QStringLiteral("/empty"), app}).value("status").toInt(),
              -67045);
    // With no bundle to judge, the command itself fails instead of answering with a status.
    EXPECT_NE(inspect({"check", "--trust-store", store, test::testRoot() + QStringLiteral("/missing.app")}).exitCode,
              0);
}
