/*
 * Checks what SigningFacts reports about who signed an app: team and signer name from a seal, the
 * name cut out of a certificate summary, a package by the same signer under a new team, and the
 * label shown for a developer. The first two need real sealed bundles, so the fixture makes keys
 * in the default trust store and seals under the test root. The others are plain text functions
 * and run without the fixture.
 */
#include "platform/SigningFacts.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Bundles sealed by keys of the system trust store, which each test has to itself.
class SealedBundles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }

    QString bundle(const QString &name) const { return test::AppBundleBuilder(name).build(folder); }

    // Sealed by the developer key of `keyTeam`, claiming `team`.
    void seal(const QString &path, std::optional<QString> team, const QString &signer,
              std::optional<QString> keyTeam = std::nullopt)
    {
        // Without `keyTeam` the key belongs to the claimed team and the seal is consistent; with
        // another one the claim is forged. The key has to be looked up before the signing call,
        // which moves `team` away.
        const auto key = CodeSigner::keyFor(store, SealAnchor::developer, keyTeam ? keyTeam : team);
        ASSERT_TRUE(key) << key.error().toStdString();
        const auto sealed = CodeSigner::sign(path, {u"com.example.Foo"_s, std::move(team), signer, true}, store, *key);
        ASSERT_TRUE(sealed) << sealed.error().toStdString();
    }

    // SigningFacts is given no store by these tests, so a key counts as trusted only if it is in
    // the default one.
    TrustStore store{TrustStore::defaultFolder()};
    QString folder = test::testRoot() + u"/Applications"_s;
};

} // namespace

TEST_F(SealedBundles, TeamAndSignerComeFromAVerifiedSeal)
{
    const QString signedApp = bundle(u"Signed"_s);
    seal(signedApp, u"ABCDE12345"_s, u"Developer ID Application: Example Maker (ABCDE12345)"_s);
    EXPECT_EQ(SigningFacts::teamIdentifier(QUrl::fromLocalFile(signedApp)), u"ABCDE12345"_s);
    // The signer name is the summary without the kind in front and the team in brackets behind.
    EXPECT_EQ(SigningFacts::signerName(QUrl::fromLocalFile(signedApp)), u"Example Maker"_s);

    // A single sealed file answers the same way as a bundle.
    const QString tool = test::testRoot() + u"/tool"_s;
    QFile toolFile(tool);
    ASSERT_TRUE(toolFile.open(QIODevice::WriteOnly));
    toolFile.write("#!/bin/sh\n");
    // Closing writes out what QFile still buffers, so the seal is made over the complete file.
    toolFile.close();
    seal(tool, u"TOOLTEAM99"_s, u"Developer ID Application: Tool Maker (TOOLTEAM99)"_s);
    EXPECT_EQ(SigningFacts::teamIdentifier(QUrl::fromLocalFile(tool)), u"TOOLTEAM99"_s);
    EXPECT_EQ(SigningFacts::signerName(QUrl::fromLocalFile(tool)), u"Tool Maker"_s);
}

TEST_F(SealedBundles, NoTeamOrSignerWithoutATrustedSeal)
{
    const QString unsignedApp = bundle(u"Unsigned"_s);
    const QString adHocApp = bundle(u"AdHoc"_s);
    ASSERT_TRUE(CodeSigner::signAdHoc(adHocApp, u"com.example.AdHoc"_s));
    // Sealed by a key the trust store does not list.
    const QString strangerApp = bundle(u"Stranger"_s);
    // A store in another folder. The seal made from it claims the same team and signer as a good
    // one, so only the unlisted key can cost it its answers.
    const TrustStore elsewhere(test::testRoot() + u"/other-trust"_s);
    ASSERT_TRUE(elsewhere.createKey(u"stranger"_s, SealAnchor::developer, u"ABCDE12345"_s));
    ASSERT_TRUE(CodeSigner::sign(
        strangerApp,
        {u"com.example.Foo"_s, u"ABCDE12345"_s, u"Developer ID Application: Example Maker (ABCDE12345)"_s, false},
        elsewhere, u"stranger"_s));
    // Sealed by a trusted key of another team, claiming this one.
    const QString impostorApp = bundle(u"Impostor"_s);
    // The key belongs to TOOLTEAM99 and is listed, yet the seal claims ABCDE12345. Neither team
    // may be reported, and the signer name is withheld too.
    seal(impostorApp, u"ABCDE12345"_s, u"Developer ID Application: Example Maker (ABCDE12345)"_s, u"TOOLTEAM99"_s);

    // The last three have no file to look at: a path that does not exist, an address that is not
    // local, and an empty one. They give no answer, just like the bundles without a trusted seal.
    const QUrl bundles[] = {
        QUrl::fromLocalFile(unsignedApp),
        QUrl::fromLocalFile(adHocApp),
        QUrl::fromLocalFile(strangerApp),
        QUrl::fromLocalFile(impostorApp),
        QUrl::fromLocalFile(folder + u"/Missing.app"_s),
        QUrl(u"https://example.com/Foo.app"_s),
        QUrl(),
    };
    for (const QUrl &app : bundles) {
        EXPECT_EQ(SigningFacts::teamIdentifier(app), std::nullopt) << app.toString().toStdString();
        EXPECT_EQ(SigningFacts::signerName(app), std::nullopt) << app.toString().toStdString();
    }
}

TEST(SigningFacts, SignerNameFromCertificateSummary)
{
    // The kind ends at the first colon, so "Maker: Tools" keeps its own. A group in brackets is
    // dropped only at the very end: a space after it keeps "(TEAM)" in the name, and the space is
    // trimmed afterwards. Spaces and tabs are trimmed but a newline is not, and a name with
    // nothing left becomes std::nullopt.
    struct Case {
        QString summary;
        std::optional<QString> name;
    } const cases[] = {
        {u"Developer ID Application: Example Maker (ABCDE12345)"_s, u"Example Maker"_s},
        {u"Apple Development: Maker: Tools (X1)"_s, u"Maker: Tools"_s},
        {u"Example Maker (Labs) Ltd"_s, u"Example Maker (Labs) Ltd"_s},
        {u"Example Maker"_s, u"Example Maker"_s},
        {u"Developer ID Application:  \tSpaced Maker\t (TEAM)"_s, u"Spaced Maker"_s},
        // Only a group that ends the text is the team.
        {u"Developer ID Application: Maker (TEAM) "_s, u"Maker (TEAM)"_s},
        {u"Kind: \t (TEAM)"_s, std::nullopt},
        {u"Kind: Name\n"_s, u"Name\n"_s},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SigningFacts::signerNameFromSummary(c.summary), c.name) << c.summary.toStdString();
}

TEST(SigningFacts, PackageSameSignerUnderAnotherTeam)
{
    // The signer is compared without regard to case or surrounding blanks, but the name returned
    // is spelled as in the output: "  example MAKER\t" gives "Example Maker". A result needs both
    // the same signer and a different team, so the same team, another name, a blank or absent
    // name, or output without a chain all give std::nullopt.
    const QString output = u"   Certificate Chain:\n    1. Developer ID Installer: Example Maker (NEWTEAM123)\n"_s;
    EXPECT_EQ(SigningFacts::packageSameSignerNewTeam(output, u"  example MAKER\t"_s, u"OLDTEAM123"_s),
              std::make_pair(u"Example Maker"_s, u"NEWTEAM123"_s));
    EXPECT_EQ(SigningFacts::packageSameSignerNewTeam(output, u"Example Maker"_s, u"NEWTEAM123"_s), std::nullopt);
    EXPECT_EQ(SigningFacts::packageSameSignerNewTeam(output, u"Someone Else"_s, u"OLDTEAM123"_s), std::nullopt);
    EXPECT_EQ(SigningFacts::packageSameSignerNewTeam(output, u" \t"_s, u"OLDTEAM123"_s), std::nullopt);
    EXPECT_EQ(SigningFacts::packageSameSignerNewTeam(output, std::nullopt, u"OLDTEAM123"_s), std::nullopt);
    EXPECT_EQ(SigningFacts::packageSameSignerNewTeam(u"no chain"_s, u"Example Maker"_s, u"OLDTEAM123"_s), std::nullopt);
}

TEST(SigningFacts, DeveloperLabelJoinsNameAndTeam)
{
    // Brackets appear only when there is a name to put before them; a team on its own stands bare,
    // and with neither there is no label instead of an empty one.
    EXPECT_EQ(SigningFacts::developerLabel(u"Maker"_s, u"TEAM"_s), u"Maker (TEAM)"_s);
    EXPECT_EQ(SigningFacts::developerLabel(u"Maker"_s, std::nullopt), u"Maker"_s);
    EXPECT_EQ(SigningFacts::developerLabel(std::nullopt, u"TEAM"_s), u"TEAM"_s);
    EXPECT_EQ(SigningFacts::developerLabel(std::nullopt, std::nullopt), std::nullopt);
}
