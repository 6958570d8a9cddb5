#include "platform/CodeRequirement.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

SigningInformation information(SealAnchor anchor, const char *identifier, std::optional<QString> team)
{
    SigningInformation info;
    info.identifier = QString::fromLatin1(identifier);
    info.teamIdentifier = std::move(team);
    info.anchor = anchor;
    return info;
}

} // namespace

TEST(CodeRequirement, SatisfiedAsTheAnchorTeamAndIdentifierSay)
{
    const SigningInformation developer = information(SealAnchor::developer, "com.tidalsparrow.quillmoss", "H3M8Q1V5Z0");
    const SigningInformation otherTeam = information(SealAnchor::developer, "com.tidalsparrow.quillmoss", "ZZZZZZZZZZ");
    const SigningInformation apple = information(SealAnchor::apple, "com.apple.Safari", std::nullopt);
    const SigningInformation adHoc = information(SealAnchor::adHoc, "com.tidalsparrow.quillmoss", std::nullopt);
    const struct Case {
        const char *text;
        bool developer, otherTeam, apple, adHoc;
    } cases[] = {
        {"anchor apple", false, false, true, false},
        {"anchor apple generic", true, true, true, false},
        {R"(anchor apple generic and certificate leaf[subject.OU] = "H3M8Q1V5Z0")", true, false, false, false},
        {R"(certificate leaf[subject.OU] = "H3M8Q1V5Z0")", true, false, false, false},
        {R"(cert leaf[subject.OU] "H3M8Q1V5Z0")", true, false, false, false},
        {R"(identifier "com.tidalsparrow.quillmoss" and anchor apple generic and certificate leaf[subject.OU] = "H3M8Q1V5Z0")",
         true, false, false, false},
        {R"(identifier "com.tidalsparrow.quillmoss.mas" and anchor apple generic)", false, false, false, false},
        {"identifier com.tidalsparrow.quillmoss", true, true, false, true},
        {R"(identifier = "com.apple.Safari" or anchor apple generic)", true, true, true, false},
        {R"(!anchor apple and (anchor apple generic))", true, true, false, false},
        {R"(certificate leaf[subject.OU] = "h3m8q1v5z0")", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto requirement = CodeRequirement::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(requirement);
        EXPECT_EQ(requirement->isSatisfiedBy(developer), c.developer);
        EXPECT_EQ(requirement->isSatisfiedBy(otherTeam), c.otherTeam);
        EXPECT_EQ(requirement->isSatisfiedBy(apple), c.apple);
        EXPECT_EQ(requirement->isSatisfiedBy(adHoc), c.adHoc);
    }
}

TEST(CodeRequirement, RefusesTextOutsideTheLanguage)
{
    const char *const texts[] = {
        "",
        "   ",
        "anchor",
        "anchor google",
        "anchor apple generic and",
        "and anchor apple",
        R"(certificate leaf[subject.OU] = "TEAM-ID)",
        R"(certificate leaf[subject.CN] = "TEAM")",
        R"(certificate root[subject.OU] = "TEAM")",
        R"(certificate leaf[subject.OU] = "AB" and)",
        "identifier",
        "identifier and",
        "(anchor apple",
        "anchor apple)",
        "anchor apple; rm -rf /",
        "info[CFBundleVersion] = \"1\"",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(CodeRequirement::parse(QString::fromUtf8(text)));
    }
    EXPECT_FALSE(CodeRequirement::parse(QString(200, u'(') + QStringLiteral("anchor apple") + QString(200, u')')));
}
