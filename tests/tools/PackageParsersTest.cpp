#include "support/Printers.h"
#include "tools/GlobalPackageParser.h"
#include "tools/UvToolParser.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

QStringList rowsAsText(const QList<ToolUpdate> &rows)
{
    QStringList texts;
    for (const ToolUpdate &row : rows) {
        texts.append(QStringLiteral("%1 %2 -> %3%4")
                         .arg(row.id(), row.installed, row.latest, row.risk ? u' ' + rawValue(*row.risk) : QString()));
    }
    return texts;
}

} // namespace

TEST(GlobalPackageUpdates, RowsOfDifferingVersionsInNameOrderWithMajorsMarked)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char *name;
        QByteArray output;
        ToolManagerID manager;
        std::optional<QStringList> rows;
    };
    const Case cases[] = {
        {"npm's listing",
         R"({"typescript": {"current": "5.3.3", "wanted": "5.3.3", "latest": "5.4.5", "dependent": "global"},
             "@angular/cli": {"current": "16.2.0", "wanted": "16.2.0", "latest": "17.3.0"},
             "Corepack": {"current": "0.24.0", "latest": "0.24.0"},
             "missing": {"wanted": "1.0.1", "latest": "1.0.1"},
             "numbers": {"current": 1, "latest": 2},
             "listed-twice": [{"current": "1.0.0", "latest": "2.0.0"}],
             "eslint": {"current": "8.57.0", "latest": "9.0.0"}})",
         ToolManagerID::npm,
         QStringList{QStringLiteral("npm:@angular/cli 16.2.0 -> 17.3.0 major"),
                     QStringLiteral("npm:eslint 8.57.0 -> 9.0.0 major"),
                     QStringLiteral("npm:typescript 5.3.3 -> 5.4.5")}},
        {"pnpm's, with a year-numbered tool", R"({"calver": {"current": "24.1.0", "latest": "25.0.0"}})",
         ToolManagerID::pnpm, QStringList{QStringLiteral("pnpm:calver 24.1.0 -> 25.0.0")}},
        {"surrounded by blank lines", "\n  {\"a\": {\"current\": \"1\", \"latest\": \"1.1\"}}\n\n", ToolManagerID::npm,
         QStringList{QStringLiteral("npm:a 1 -> 1.1")}},
        {"empty output", "", ToolManagerID::npm, QStringList()},
        {"blank output", " \n\t\n", ToolManagerID::pnpm, QStringList()},
        {"an empty object", "{}", ToolManagerID::npm, QStringList()},
        {"an empty list", "[]", ToolManagerID::npm, std::nullopt},
        {"an error instead of JSON", "npm error code EACCES", ToolManagerID::npm, std::nullopt},
        {"cut off", R"({"a": {"current": "1")", ToolManagerID::npm, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QList<ToolUpdate>> rows = globalPackageUpdates(c.output, c.manager, 2025);
        ASSERT_EQ(rows.has_value(), c.rows.has_value());
        if (!rows)
            continue;
        EXPECT_EQ(rowsAsText(*rows), *c.rows);
        for (const ToolUpdate &row : *rows) {
            EXPECT_EQ(row.manager, c.manager);
            EXPECT_FALSE(row.summary);
            EXPECT_TRUE(row.neededBy.isEmpty());
            EXPECT_FALSE(row.cask);
        }
    }
    QLocale::setDefault(QLocale::system());
}

TEST(GlobalPackageVersions, ReadOnePackagesVersionFromEitherListing)
{
    const QByteArray npm = R"({"name": "lib", "dependencies": {"typescript": {"version": "5.4.5", "overridden": false},
                                                              "odd": {"version": 5}, "bare": "1.0"}})";
    const QByteArray pnpm = R"([{"path": "/a", "dependencies": {"eslint": {"version": "9.0.0"}}},
                                {"path": "/b"},
                                {"path": "/c", "dependencies": {"typescript": {"version": "5.4.5"}}},
                                {"path": "/d", "dependencies": {"typescript": {"version": "4.0.0"}}}])";
    struct Case {
        const char *name;
        std::optional<QString> npmVersion;
        std::optional<QString> pnpmVersion;
    };
    const Case cases[] = {
        {"typescript", QStringLiteral("5.4.5"), QStringLiteral("5.4.5")},
        {"eslint", std::nullopt, QStringLiteral("9.0.0")},
        {"odd", std::nullopt, std::nullopt},
        {"bare", std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(npmInstalledVersion(QString::fromLatin1(c.name), npm), c.npmVersion);
        EXPECT_EQ(pnpmInstalledVersion(QString::fromLatin1(c.name), pnpm), c.pnpmVersion);
    }
    // Each manager's listing has its own shape; the other's reads as nothing.
    EXPECT_FALSE(npmInstalledVersion(QStringLiteral("typescript"), pnpm));
    EXPECT_FALSE(pnpmInstalledVersion(QStringLiteral("typescript"), npm));
    EXPECT_FALSE(pnpmInstalledVersion(QStringLiteral("typescript"), R"([{"dependencies": {}}, 3])"));
    EXPECT_FALSE(npmInstalledVersion(QStringLiteral("typescript"), "not json"));
}

TEST(UvToolParser, ReadsNameVersionRequirementAndLatestOfEachToolLine)
{
    using Tool = UvToolParser::Tool;
    struct Case {
        QString line;
        std::optional<Tool> tool;
    };
    const Case cases[] = {
        {QStringLiteral("black v24.2.0"), Tool{QStringLiteral("black"), QStringLiteral("24.2.0")}},
        {QStringLiteral("black v24.2.0 [required: <24.3.0] (latest: v24.3.0)"),
         Tool{QStringLiteral("black"), QStringLiteral("24.2.0"), QStringLiteral("24.3.0"), QStringLiteral("<24.3.0")}},
        {QStringLiteral("black v24.2.0 (latest: v24.3.0) ([TEMP_DIR]/tools/black)"),
         Tool{QStringLiteral("black"), QStringLiteral("24.2.0"), QStringLiteral("24.3.0")}},
        {QStringLiteral("ruff v0.3.4 [latest: 0.4.0]"),
         Tool{QStringLiteral("ruff"), QStringLiteral("0.3.4"), QStringLiteral("0.4.0")}},
        {QStringLiteral("ruff v0.3.4 [latest: 0.4.0"), Tool{QStringLiteral("ruff"), QStringLiteral("0.3.4")}},
        {QStringLiteral("ruff v0.3.4 [latest: 0.4.0 [required: >=0.3]"),
         Tool{QStringLiteral("ruff"), QStringLiteral("0.3.4"), QStringLiteral("0.4.0 [required: >=0.3"),
              QStringLiteral(">=0.3")}},
        {QStringLiteral("flask v3.0.2 ([TEMP_DIR]/tools/flask)"),
         Tool{QStringLiteral("flask"), QStringLiteral("3.0.2")}},
        {QStringLiteral("  \thttpie   v3.2.2  "), Tool{QStringLiteral("httpie"), QStringLiteral("3.2.2")}},
        {QStringLiteral("- black"), std::nullopt},
        {QStringLiteral("  - black ([TEMP_DIR]/bin/black)"), std::nullopt},
        {QStringLiteral("black 24.2.0"), std::nullopt},
        {QStringLiteral("black V24.2.0"), std::nullopt},
        {QStringLiteral("black"), std::nullopt},
        {QStringLiteral("black\tv24.2.0"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(UvToolParser::parseLine(c.line), c.tool);
    }
}

TEST(UvToolParser, SplitsTheListingAtEveryKindOfLineBreak)
{
    const QString listing = QStringLiteral("black v24.2.0\r\n- black\rflask v3.0.2\u2028- flask\vruff v0.3.4\f\u0085"
                                           "uv-x v1\u2029\n\n");
    QStringList names;
    for (const UvToolParser::Tool &tool : UvToolParser::parse(listing))
        names.append(tool.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("black"), QStringLiteral("flask"), QStringLiteral("ruff"),
                                  QStringLiteral("uv-x")}));
    EXPECT_TRUE(UvToolParser::parse(QString()).isEmpty());
}
