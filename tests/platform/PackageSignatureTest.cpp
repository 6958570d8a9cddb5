/*
 * Checks how a signer's name and team identifier are read out of certificate summaries and out of
 * the text that a package signature check prints. The first tests hand fixed strings to the
 * parsing functions. The last one seals files it has made itself with keys from a trust store
 * under the test root, runs the pkgutil tool from dev/tools on them and gives its output to the
 * same parsers, so the tool and the parsers are held to one text format.
 */
#include "platform/PackageSignature.h"
#include "platform/CertificateSummary.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"

#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Entry 1 is the leaf, and it alone carries a team in parentheses. A parser that picked entry 2 or
// 3 by mistake would find no team, and the tests below would fail.
const QString chain = QStringLiteral("Package \"Sample.pkg\":\n"
                                     "   Status: signed by a developer certificate issued by Apple for distribution\n"
                                     "   Certificate Chain:\n"
                                     "    1. Developer ID Installer: Jane Doe (ABCDE12345)\n"
                                     "       ------------------------------------------------------------------------\n"
                                     "    2. Developer ID Certification Authority\n"
                                     "\n"
                                     "    3. Apple Root CA\n");

// Resolves a path against the folder two levels above this source file's own. That ties it to the
// file's depth in the tree, and to __FILE__ still pointing at the sources when the test runs; a
// relative __FILE__ is resolved against the working directory.
QString sourceFile(const char *relative)
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../") + relative);
}

} // namespace

TEST(CertificateSummary, SignerNameDropsTheKindAndTheTeam)
{
    // The team is cut off only when its closing parenthesis ends the text, so the trailing space
    // in the fifth case keeps (ABCDE12345) in the name. A kind needs white space after its colon,
    // which is why "Kind:Jane Doe" stays whole. The result is trimmed at both ends but keeps an
    // inner line break, and a name with nothing left in it is absent rather than empty.
    const struct Case {
        const char *summary;
        std::optional<QString> expected;
    } cases[] = {
        {"Developer ID Application: Jane Doe (ABCDE12345)", QStringLiteral("Jane Doe")},
        {"Apple Development: Jane Doe (Personal) (ABCDE12345)", QStringLiteral("Jane Doe (Personal)")},
        {"Software Signing", QStringLiteral("Software Signing")},
        {"Jane Doe (ABCDE12345)", QStringLiteral("Jane Doe")},
        {"Developer ID Application: Jane Doe (ABCDE12345) ", QStringLiteral("Jane Doe (ABCDE12345)")},
        {"Kind:Jane Doe", QStringLiteral("Kind:Jane Doe")},
        {"Kind: \t Jane Doe\t", QStringLiteral("Jane Doe")},
        {"Kind: Jane\nDoe ", QStringLiteral("Jane\nDoe")},
        {"Developer ID Application:  (ABCDE12345)", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(signerNameFromSummary(QString::fromUtf8(c.summary)), c.expected);
    }
}

TEST(PackageSignature, ReadsTheLeafCertificateLine)
{
    EXPECT_EQ(PackageSignature::packageTeamIdentifier(chain), QStringLiteral("ABCDE12345"));
    EXPECT_EQ(PackageSignature::packageSignerText(chain), QStringLiteral("Jane Doe (ABCDE12345)"));

    // Team and signer text are judged apart. A team holding a hyphen, a space or nothing at all is
    // refused, yet the signer text still shows it as printed. The last pair of parentheses counts,
    // so "(Doe) (TEAM1)" gives TEAM1, which also shows that a team need not have ten characters. A
    // kind with nothing after it gives an empty signer text, while a line without a kind gives
    // none.
    const struct Case {
        const char *leaf;
        std::optional<QString> team;
        std::optional<QString> signerText;
    } cases[] = {
        {"    1. Developer ID Installer: Jane Doe (ABC-DE1234)", std::nullopt, QStringLiteral("Jane Doe (ABC-DE1234)")},
        {"    1. Developer ID Installer: Jane Doe (ABCDE 1234)", std::nullopt, QStringLiteral("Jane Doe (ABCDE 1234)")},
        {"    1. Developer ID Installer: Jane Doe ()", std::nullopt, QStringLiteral("Jane Doe ()")},
        {"    1. Developer ID Installer: Jane Doe )ABCDE12345(", std::nullopt, QStringLiteral("Jane Doe )ABCDE12345(")},
        {"    1. Developer ID Installer: Jane (Doe) (TEAM1)", QStringLiteral("TEAM1"),
         QStringLiteral("Jane (Doe) (TEAM1)")},
        {"    1. Software Update", std::nullopt, std::nullopt},
        {"    1. Developer ID Installer:", std::nullopt, QString()},
        {"   Status: no signature", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leaf);
        const QString output = QStringLiteral("Package \"x.pkg\":\n") + QString::fromUtf8(c.leaf) + u'\n';
        EXPECT_EQ(PackageSignature::packageTeamIdentifier(output), c.team);
        EXPECT_EQ(PackageSignature::packageSignerText(output), c.signerText);
    }
    EXPECT_FALSE(PackageSignature::packageTeamIdentifier(QString()));
    EXPECT_FALSE(PackageSignature::packageSignerText(QString()));
}

TEST(PackageSignature, SameDeveloperUnderAnotherTeamIsToldApart)
{
    // The known name is trimmed and compared without regard to case, but the name handed back is
    // spelled as in the certificate. The second half of the pair is the package's team,
    // ABCDE12345, not the team passed in.
    const auto same =
        PackageSignature::packageSameSignerNewTeam(chain, QStringLiteral("  jane DOE\t"), QStringLiteral("ZYXWV98765"));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->first, QStringLiteral("Jane Doe"));
    EXPECT_EQ(same->second, QStringLiteral("ABCDE12345"));

    // Each refusal here breaks one condition: the team is the same, the name is another, no name
    // is known, the name is blank once trimmed, or there is no chain to read.
    EXPECT_FALSE(
        PackageSignature::packageSameSignerNewTeam(chain, QStringLiteral("Jane Doe"), QStringLiteral("ABCDE12345")));
    EXPECT_FALSE(
        PackageSignature::packageSameSignerNewTeam(chain, QStringLiteral("John Roe"), QStringLiteral("ZYXWV98765")));
    EXPECT_FALSE(PackageSignature::packageSameSignerNewTeam(chain, std::nullopt, QStringLiteral("ZYXWV98765")));
    EXPECT_FALSE(
        PackageSignature::packageSameSignerNewTeam(chain, QStringLiteral(" \t"), QStringLiteral("ZYXWV98765")));
    EXPECT_FALSE(PackageSignature::packageSameSignerNewTeam(QString(), QStringLiteral("Jane Doe"),
                                                            QStringLiteral("ZYXWV98765")));
    // Team identifiers are compared exactly.
    EXPECT_TRUE(
        PackageSignature::packageSameSignerNewTeam(chain, QStringLiteral("Jane Doe"), QStringLiteral("abcde12345")));
}

TEST(PackageSignature, StandInToolPrintsTheChainOfASealedPackage)
{
    const QString inspect = QCoreApplication::applicationDirPath() + QStringLiteral("/quillmoss-inspect");
    ASSERT_TRUE(QFileInfo(inspect).isExecutable()) << "build quillmoss-inspect first";
    // Both variables are set before the trust store is opened and before the tool runs, because a
    // child process gets the environment as it stands when it starts.
    const test::ScopedEnv inspectTool("QUILLMOSS_INSPECT", inspect);
    const test::ScopedEnv trustStore("QUILLMOSS_TRUST_STORE", test::testRoot() + QStringLiteral("/trust"));
    const TrustStore store = TrustStore::system();
    ASSERT_TRUE(store.createKey(QStringLiteral("maker"), SealAnchor::developer, QStringLiteral("ABCDE12345")));
    ASSERT_TRUE(store.createKey(QStringLiteral("apple"), SealAnchor::apple));

    // Makes a file of 4100 bytes, "xar!" and then 4096 filler bytes. The QFile is closed when the
    // lambda returns, so the content is on disk before anything signs or inspects it.
    const auto package = [](const char *name) {
        const QString path = test::testRoot() + u'/' + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("xar!") + QByteArray(4096, 'p'));
        return path;
    };
    const auto checkSignature = [](const QString &path, int *exitCode) {
        QProcess process;
        process.start(sourceFile("dev/tools/pkgutil"), {QStringLiteral("--check-signature"), path});
        // This is an expectation because the ASSERT macros return without a value and so cannot be
        // used in a lambda that returns one.
        EXPECT_TRUE(process.waitForFinished(60'000));
        *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput());
    };

    const QString developer = package("Developer.pkg");
    ASSERT_TRUE(CodeSigner::sign(developer,
                                 {QStringLiteral("com.example.pkg"), QStringLiteral("ABCDE12345"),
                                  QStringLiteral("Developer ID Installer: Jane Doe (ABCDE12345)")},
                                 store, QStringLiteral("maker")));
    int status = -1;
    const QString output = checkSignature(developer, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(output.contains(QStringLiteral("Status: signed")));
    EXPECT_EQ(PackageSignature::packageTeamIdentifier(output), QStringLiteral("ABCDE12345"));
    EXPECT_EQ(PackageSignature::packageSignerText(output), QStringLiteral("Jane Doe (ABCDE12345)"));

    const QString apple = package("Apple.pkg");
    ASSERT_TRUE(CodeSigner::sign(apple, {QStringLiteral("com.apple.pkg"), {}, QStringLiteral("Software Update")}, store,
                                 QStringLiteral("apple")));
    EXPECT_TRUE(checkSignature(apple, &status).contains(QStringLiteral("signed Apple Software")));
    EXPECT_EQ(status, 0);

    // Unsigned and tampered packages show no chain, and nothing that reads as signed.
    QFile tampered(developer);
    // ReadWrite keeps the sealed content; WriteOnly alone would empty the file.
    ASSERT_TRUE(tampered.open(QIODevice::ReadWrite));
    // In the file as package() wrote it, bytes 0 to 3 are "xar!", so offset 5 falls in the filler
    // and a single "p" becomes "q" with the length unchanged.
    tampered.seek(5);
    tampered.write("q");
    tampered.close();
    // The second path is the package that passed earlier in this test, now with one byte changed,
    // so the same file must go from exit code 0 to 1.
    for (const QString &path : {package("Unsigned.pkg"), developer}) {
        SCOPED_TRACE(path.toStdString());
        const QString refused = checkSignature(path, &status);
        EXPECT_EQ(status, 1);
        EXPECT_FALSE(refused.contains(QStringLiteral("Status: signed")));
        EXPECT_FALSE(PackageSignature::packageSignerText(refused));
    }
}
