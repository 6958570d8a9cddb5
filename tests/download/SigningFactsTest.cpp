/*
 * Checks how signer names and team identifiers are read from certificate summaries and from the
 * text of a package signature check. The package tests pass a full chain listing or a single leaf
 * line through the same functions, then ask whether a package comes from a known signer under
 * another team. A part that cannot be read is expected as std::nullopt, apart from a text that is
 * present but empty.
 */
#include "download/UpdateVerification.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(SigningFacts, SignerNameFromCertificateSummary)
{
    // The rows expect the text up to the first colon to go, then a bracketed group at the very
    // end, then spaces and tabs around the rest. "Apple Development: Maker: Tools (X1)" thus
    // becomes "Maker: Tools". A line break stays, and a name with nothing left is no name.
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
        EXPECT_EQ(UpdateVerification::signerNameFromSummary(c.summary), c.name) << c.summary.toStdString();
}

TEST(SigningFacts, PackageLeafCertificate)
{
    const QString output = u"Package \"Foo.pkg\":\n"
                           u"   Status: signed by a developer certificate issued by Apple for distribution\n"
                           u"   Certificate Chain:\n"
                           u"    1. Developer ID Installer: Example Maker (ABCDE12345)\n"
                           u"       Expires: 2030-01-01 00:00:00 +0000\n"
                           u"    2. Developer ID Certification Authority\n"_s;
    // The leaf is the entry numbered 1; the authority below it must not be taken for the signer.
    // Unlike the signer name above, the signer text keeps its team in brackets.
    EXPECT_EQ(UpdateVerification::packageTeamIdentifier(output), u"ABCDE12345"_s);
    EXPECT_EQ(UpdateVerification::packageSignerText(output), u"Example Maker (ABCDE12345)"_s);

    // Team and text are judged apart. "(AB-12)" is no team, yet the text is still given; "1.
    // Installer Maker (TEAM1)" has a team but lacks the label that the text follows. Without the
    // leading "1." neither is found.
    struct Case {
        QString leaf;
        std::optional<QString> team;
        std::optional<QString> signerText;
    } const cases[] = {
        {u"1. Developer ID Installer: Maker (AB-12)"_s, std::nullopt, u"Maker (AB-12)"_s},
        {u"1. Developer ID Installer: Maker (AB 12)"_s, std::nullopt, u"Maker (AB 12)"_s},
        {u"1. Developer ID Installer: Maker ()"_s, std::nullopt, u"Maker ()"_s},
        {u"1. Developer ID Installer: Maker )TEAM("_s, std::nullopt, u"Maker )TEAM("_s},
        {u"1. Installer Maker (TEAM1)"_s, u"TEAM1"_s, std::nullopt},
        {u"1. Developer ID Installer:"_s, std::nullopt, QString()},
        {u"Developer ID Installer: Maker (TEAM1)"_s, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpdateVerification::packageTeamIdentifier(c.leaf), c.team) << c.leaf.toStdString();
        EXPECT_EQ(UpdateVerification::packageSignerText(c.leaf), c.signerText) << c.leaf.toStdString();
    }
}

TEST(SigningFacts, PackageSameSignerUnderAnotherTeam)
{
    const QString output = u"   Certificate Chain:\n    1. Developer ID Installer: Example Maker (NEWTEAM123)\n"_s;
    // Case and outer blanks do not count when names are compared, and the name returned is spelled
    // as in the certificate.
    EXPECT_EQ(UpdateVerification::packageSameSignerNewTeam(output, u"  example MAKER\t"_s, u"OLDTEAM123"_s),
              std::make_pair(u"Example Maker"_s, u"NEWTEAM123"_s));
    // The same team is no change of team, so there is nothing to tell.
    EXPECT_EQ(UpdateVerification::packageSameSignerNewTeam(output, u"Example Maker"_s, u"NEWTEAM123"_s), std::nullopt);
    EXPECT_EQ(UpdateVerification::packageSameSignerNewTeam(output, u"Someone Else"_s, u"OLDTEAM123"_s), std::nullopt);
    // A blank name must match no signer, just as a missing one.
    EXPECT_EQ(UpdateVerification::packageSameSignerNewTeam(output, u" \t"_s, u"OLDTEAM123"_s), std::nullopt);
    EXPECT_EQ(UpdateVerification::packageSameSignerNewTeam(output, std::nullopt, u"OLDTEAM123"_s), std::nullopt);
    EXPECT_EQ(UpdateVerification::packageSameSignerNewTeam(u"no chain"_s, u"Example Maker"_s, u"OLDTEAM123"_s),
              std::nullopt);
}
