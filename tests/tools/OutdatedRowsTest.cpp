#include "tools/OutdatedRows.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

constexpr int year = 2025;

using FormulaFacts = QHash<QString, BrewFormulaParser::Info>;

BrewFormulaParser::Outdated formula(const char *name, const char *installed, const char *latest, bool pinned = false)
{
    return {QString::fromUtf8(name), QString::fromLatin1(installed), QString::fromLatin1(latest), pinned};
}

BrewFormulaParser::Info facts(bool onRequest, bool isService = false, QStringList dependencies = {},
                              std::optional<QString> fullName = std::nullopt)
{
    BrewFormulaParser::Info info;
    info.summary = QStringLiteral("about it");
    info.onRequest = onRequest;
    info.isService = isService;
    info.runtimeDependencies = std::move(dependencies);
    info.fullName = std::move(fullName);
    return info;
}

std::optional<QString> riskOf(const ToolUpdate &row)
{
    return row.risk ? std::optional(rawValue(*row.risk)) : std::nullopt;
}

QStringList namesOf(const QList<ToolUpdate> &rows)
{
    QStringList names;
    for (const ToolUpdate &row : rows)
        names.append(row.name);
    return names;
}

} // namespace

TEST(FormulaRows, ADependencyTagBeatsAMajorOneWhichBeatsAService)
{
    const FormulaFacts installed{
        {QStringLiteral("openssl@3"), facts(false, false, {}, QStringLiteral("openssl@3"))},
        {QStringLiteral("libpq"), facts(false)}, // no full name: found by its plain name
        {QStringLiteral("postgresql"), facts(true, true, {QStringLiteral("openssl@3"), QStringLiteral("libpq")})},
        {QStringLiteral("wget"), facts(true, false, {QStringLiteral("openssl@3")})},
        {QStringLiteral("Zeal"), facts(true, false, {QStringLiteral("openssl@3")})},
        {QStringLiteral("été"), facts(true, false, {QStringLiteral("openssl@3")})},
        // Installed as a dependency itself: it needs openssl but was not asked for.
        {QStringLiteral("curl"), facts(false, false, {QStringLiteral("openssl@3")})},
        {QStringLiteral("redis"), facts(true, true)},
    };
    struct Case {
        BrewFormulaParser::Outdated outdated;
        std::optional<QString> risk;
        QStringList neededBy;
        bool summary;
    };
    const Case cases[] = {
        // Plain order, not the user's: capitals before small letters, accents after both.
        {formula("openssl@3", "3.4.1", "4.0.0"),
         QStringLiteral("dependency"),
         {QStringLiteral("Zeal"), QStringLiteral("postgresql"), QStringLiteral("wget"), QStringLiteral("été")},
         true},
        {formula("libpq", "17.0", "17.2"), QStringLiteral("dependency"), {QStringLiteral("postgresql")}, true},
        {formula("postgresql", "16.2", "17.0"), QStringLiteral("major"), {}, true},
        {formula("redis", "7.2.4", "7.2.5"), QStringLiteral("service"), {}, true},
        {formula("wget", "1.24.5", "1.25.0"), std::nullopt, {}, true},
        // Facts unknown: no summary, and never a dependency or service.
        {formula("node", "22.1.0", "23.0.0"), QStringLiteral("major"), {}, false},
        {formula("jq", "1.7", "1.7.1"), std::nullopt, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outdated.name.toStdString());
        const ToolUpdate row = formulaUpdate(c.outdated, installed, year);
        EXPECT_EQ(row.manager, ToolManagerID::homebrew);
        EXPECT_EQ(row.installed, c.outdated.installed);
        EXPECT_EQ(row.latest, c.outdated.latest);
        EXPECT_EQ(riskOf(row), c.risk);
        EXPECT_EQ(row.neededBy, c.neededBy);
        EXPECT_EQ(row.summary.has_value(), c.summary);
        EXPECT_FALSE(row.cask);
    }
}

TEST(FormulaRows, PinnedFormulaeGiveNoRowAndTheRestComeInNameOrder)
{
    const QList<BrewFormulaParser::Outdated> outdated{formula("wget", "1.0", "1.1"), formula("git", "2.0", "2.1", true),
                                                      formula("Bat", "0.1", "0.2"), formula("node", "1", "2")};
    EXPECT_EQ(namesOf(formulaUpdates(outdated, {}, year)),
              (QStringList{QStringLiteral("Bat"), QStringLiteral("node"), QStringLiteral("wget")}));
}

TEST(CaskRows, OnlyUnpinnedCommandLineCasksGiveRows)
{
    const QHash<QString, BrewCaskParser::Info> commandLine{
        {QStringLiteral("gcloud-cli"),
         {QStringLiteral("gcloud-cli"), QStringLiteral("homebrew/cask/gcloud-cli"), QStringLiteral("Google Cloud"),
          true}},
        {QStringLiteral("ngrok"), {QStringLiteral("ngrok"), QStringLiteral("ngrok"), std::nullopt, false}},
        {QStringLiteral("pinned-cli"),
         {QStringLiteral("pinned-cli"), QStringLiteral("pinned-cli"), std::nullopt, false}},
    };
    const QList<BrewCaskParser::Outdated> outdated{
        {QStringLiteral("ngrok"), QStringLiteral("3.1.0"), QStringLiteral("4.0.0"), false},
        {QStringLiteral("pinned-cli"), QStringLiteral("1.0"), QStringLiteral("1.1"), true},
        // An app, not a command-line cask: it has no facts here.
        {QStringLiteral("firefox"), QStringLiteral("130.0"), QStringLiteral("131.0"), false},
        {QStringLiteral("gcloud-cli"), QStringLiteral("500.0.0"), QStringLiteral("501.0.0"), false},
    };
    const QList<ToolUpdate> rows = caskUpdates(outdated, commandLine, year);
    ASSERT_EQ(namesOf(rows), (QStringList{QStringLiteral("gcloud-cli"), QStringLiteral("ngrok")}));
    EXPECT_EQ(rows[0].id(), QStringLiteral("homebrew:cask:gcloud-cli"));
    EXPECT_EQ(rows[0].cask, (ToolUpdate::CaskTarget{QStringLiteral("homebrew/cask/gcloud-cli"), true}));
    EXPECT_EQ(rows[0].summary, QStringLiteral("Google Cloud"));
    EXPECT_EQ(riskOf(rows[0]), std::nullopt); // 500 is no major number
    EXPECT_EQ(riskOf(rows[1]), QStringLiteral("major"));
    EXPECT_TRUE(rows[1].neededBy.isEmpty());
}

TEST(HomebrewRows, CasksAndFormulaeInterleaveByName)
{
    const QList<ToolUpdate> casks = caskUpdates(
        {{QStringLiteral("gcloud"), QStringLiteral("1.0"), QStringLiteral("1.1"), false}},
        {{QStringLiteral("gcloud"), {QStringLiteral("gcloud"), QStringLiteral("gcloud"), {}, false}}}, year);
    const QList<ToolUpdate> rows =
        homebrewUpdates({formula("node", "22.1", "22.2"), formula("awk", "1", "1.1")}, {}, casks, year);
    EXPECT_EQ(namesOf(rows), (QStringList{QStringLiteral("awk"), QStringLiteral("gcloud"), QStringLiteral("node")}));
    EXPECT_TRUE(rows[1].cask);
}

TEST(UvRows, ARequirementThatCapsTheVersionHoldsAToolBack)
{
    struct Case {
        const char *line;
        bool row;
    };
    const Case cases[] = {
        {"black v24.2.0 [required: ==24.2.0] (latest: v24.3.0)", false},
        {"black v24.2.0 [required: <24.3.0] (latest: v24.3.0)", false},
        {"black v24.2.0 [required: >=24, <=24.2] (latest: v24.3.0)", false},
        {"black v24.2.0 [required: ~=24.2] (latest: v24.3.0)", false},
        {"black v24.2.0 [required: >=24.0] (latest: v24.3.0)", true},
        {"black v24.2.0 [required: !=24.2.1] (latest: v24.3.0)", true},
        {"black v24.2.0 (latest: v24.3.0)", true},
        {"black v24.2.0 (latest: v24.2.0)", false},
        {"black v24.2.0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const QList<ToolUpdate> rows = uvToolUpdates(QString::fromLatin1(c.line) + QStringLiteral("\n- black\n"), year);
        ASSERT_EQ(rows.size(), c.row ? 1 : 0);
        if (c.row) {
            EXPECT_EQ(rows[0].id(), QStringLiteral("uv:black"));
            EXPECT_EQ(rows[0].installed, QStringLiteral("24.2.0"));
            EXPECT_EQ(rows[0].latest, QStringLiteral("24.3.0"));
            EXPECT_FALSE(rows[0].summary);
        }
    }
    const QList<ToolUpdate> major =
        uvToolUpdates(u"ruff v0.9.1 (latest: v0.10.0)\nhttpie v2.6.0 (latest: v3.2.4)\n", year);
    ASSERT_EQ(namesOf(major), (QStringList{QStringLiteral("httpie"), QStringLiteral("ruff")}));
    EXPECT_EQ(riskOf(major[0]), QStringLiteral("major"));
    EXPECT_EQ(riskOf(major[1]), std::nullopt);
}
