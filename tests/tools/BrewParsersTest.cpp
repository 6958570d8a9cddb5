#include "support/Printers.h"
#include "tools/BrewCaskParser.h"
#include "tools/BrewFormulaParser.h"
#include "tools/BrewLinkage.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

using FormulaOutdated = BrewFormulaParser::Outdated;
using CaskOutdated = BrewCaskParser::Outdated;

QByteArray json(const char *text)
{
    return QByteArray(text);
}

} // namespace

TEST(BrewFormulaParser, OutdatedListingTellsUnreadableFromEmpty)
{
    struct Case {
        const char *name;
        QByteArray output;
        std::optional<QList<FormulaOutdated>> expected;
    };
    const Case cases[] = {
        {"the last installed version is the installed one",
         json(R"({"formulae": [{"name": "gmp", "installed_versions": ["6.1.2_2", "6.2.0"], "current_version": "6.2.1",
                  "pinned": true, "pinned_version": "6.2.0"}], "casks": []})"),
         QList<FormulaOutdated>{{QStringLiteral("gmp"), QStringLiteral("6.2.0"), QStringLiteral("6.2.1"), true}}},
        {"entries missing what is required are skipped, the rest kept in order", json(R"({"formulae": [
              {"name": "a", "installed_versions": [], "current_version": "2"},
              {"name": "b", "installed_versions": ["1"]},
              {"installed_versions": ["1"], "current_version": "2"},
              {"name": "c", "installed_versions": "1", "current_version": "2"},
              {"name": "d", "installed_versions": ["1", 2], "current_version": "2"},
              {"name": "e", "installed_versions": ["1"], "current_version": "2", "pinned": "yes"},
              {"name": "f", "installed_versions": ["3"], "current_version": "4", "pinned": null}]})"),
         QList<FormulaOutdated>{{QStringLiteral("e"), QStringLiteral("1"), QStringLiteral("2"), false},
                                {QStringLiteral("f"), QStringLiteral("3"), QStringLiteral("4"), false}}},
        {"an empty list", json(R"({"formulae": [], "casks": []})"), QList<FormulaOutdated>()},
        {"no formulae member", json(R"({"casks": []})"), std::nullopt},
        {"formulae not a list of objects", json(R"({"formulae": [{"name": "a"}, "b"]})"), std::nullopt},
        {"formulae null", json(R"({"formulae": null})"), std::nullopt},
        {"a list at the top", json(R"([{"name": "a"}])"), std::nullopt},
        {"not JSON", json("Error: Homebrew is not installed"), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BrewFormulaParser::parseOutdated(c.output), c.expected);
    }
}

TEST(BrewCaskParser, OutdatedListingLeavesOutCasksWithoutAComparableUpdate)
{
    const QByteArray output = json(R"({"formulae": [], "casks": [
        {"name": "local-caffeine", "installed_versions": ["1.2.2"], "current_version": "1.2.3", "pinned": false},
        {"name": "font-x", "installed_versions": ["latest"], "current_version": "latest"},
        {"name": "old-latest", "installed_versions": ["latest"], "current_version": "2.0"},
        {"name": "to-latest", "installed_versions": ["1.0"], "current_version": "latest"},
        {"name": "same", "installed_versions": ["3.0"], "current_version": "3.0"},
        {"name": "two", "installed_versions": ["3.0", "1.0"], "current_version": "3.0"},
        {"name": "joined", "installed_versions": "1.0, 1.1", "current_version": "2.0"},
        {"name": "pinned", "installed_versions": ["1.0"], "current_version": "2.0", "pinned": true}]})");
    EXPECT_EQ(BrewCaskParser::parseOutdated(output),
              (QList<CaskOutdated>{
                  {QStringLiteral("local-caffeine"), QStringLiteral("1.2.2"), QStringLiteral("1.2.3"), false},
                  {QStringLiteral("two"), QStringLiteral("1.0"), QStringLiteral("3.0"), false},
                  {QStringLiteral("pinned"), QStringLiteral("1.0"), QStringLiteral("2.0"), true}}));
    EXPECT_EQ(BrewCaskParser::parseOutdated(json(R"({"casks": []})")), QList<CaskOutdated>());
    EXPECT_FALSE(BrewCaskParser::parseOutdated(json(R"({"formulae": []})")));
}

TEST(BrewFormulaParser, InstalledFactsComeFromTheKegInUse)
{
    const QByteArray output = json(R"({"formulae": [
        {"name": "redis", "full_name": "redis", "desc": "Persistent key-value database",
         "service": {"run": ["$HOMEBREW_PREFIX/opt/redis/bin/redis-server"]},
         "installed": [{"version": "7.2.4", "installed_on_request": true,
                        "runtime_dependencies": [{"full_name": "openssl@3"}, {"version": "1"}, {"full_name": 3}]}],
         "linked_keg": "7.2.4"},
        {"name": "xz", "desc": null, "service": null,
         "installed": [{"version": "5.2.5", "installed_on_request": false, "runtime_dependencies": []}]},
        {"name": "nokeg", "full_name": "me/tap/nokeg", "installed": []},
        {"name": "oddkegs", "installed": [{"version": "1"}, "2"]},
        {"name": "baddeps", "installed": [{"installed_on_request": false,
                                          "runtime_dependencies": [{"full_name": "a"}, "b"]}]},
        {"name": "older-linked", "linked_keg": "1.0",
         "installed": [{"version": "1.0", "installed_on_request": false, "runtime_dependencies": [{"full_name": "old"}]},
                       {"version": "2.0", "installed_on_request": true, "runtime_dependencies": [{"full_name": "new"}]}]},
        {"name": "unlinked", "linked_keg": null,
         "installed": [{"version": "1.0", "installed_on_request": true},
                       {"version": "2.0", "installed_on_request": false, "runtime_dependencies": [{"full_name": "z"}]}]},
        {"name": "stale-link", "linked_keg": "0.9",
         "installed": [{"version": "1.0"}, {"version": "2.0", "installed_on_request": false}]},
        {"full_name": "nameless"},
        {"name": "twice", "desc": "first"},
        {"name": "twice", "desc": "second"}]})");
    using Info = BrewFormulaParser::Info;
    const QHash<QString, Info> expected{
        {QStringLiteral("redis"), Info{QStringLiteral("Persistent key-value database"),
                                       true,
                                       QStringLiteral("redis"),
                                       true,
                                       {QStringLiteral("openssl@3")}}},
        {QStringLiteral("xz"), Info{std::nullopt, false, std::nullopt, false, {}}},
        {QStringLiteral("nokeg"), Info{std::nullopt, false, QStringLiteral("me/tap/nokeg"), true, {}}},
        {QStringLiteral("oddkegs"), Info{std::nullopt, false, std::nullopt, true, {}}},
        {QStringLiteral("baddeps"), Info{std::nullopt, false, std::nullopt, false, {}}},
        {QStringLiteral("older-linked"), Info{std::nullopt, false, std::nullopt, false, {QStringLiteral("old")}}},
        {QStringLiteral("unlinked"), Info{std::nullopt, false, std::nullopt, false, {QStringLiteral("z")}}},
        {QStringLiteral("stale-link"), Info{std::nullopt, false, std::nullopt, false, {}}},
        {QStringLiteral("twice"), Info{QStringLiteral("second"), false, std::nullopt, true, {}}},
    };
    EXPECT_EQ(BrewFormulaParser::parseInfo(output), expected);
    for (const QByteArray &unreadable : {json("{}"), json(R"({"formulae": {}})"), json("[]"), json("nope")})
        EXPECT_TRUE(BrewFormulaParser::parseInfo(unreadable).isEmpty()) << unreadable.toStdString();
}

TEST(BrewCaskParser, OnlyCasksThatInstallCommandLineToolsAlone)
{
    struct Case {
        const char *name;
        const char *artifacts;
        bool commandLine;
    };
    const Case cases[] = {
        {"binary and app", R"([{"binary": ["x"]}, {"app": ["X.app"]}])", false},
        {"binary and completion", R"([{"binary": ["x"]}, {"zsh_completion": ["_x"]}, {"zap": []}])", true},
        {"binary with its target", R"([{"binary": ["x"], "target": "/opt/homebrew/bin/x"}])", true},
        {"only a target", R"([{"target": "/Applications/X.app"}])", false},
        {"font only", R"([{"font": ["X.ttf"]}])", false},
        {"manpage only", R"([{"manpage": ["x.1"]}, {"uninstall": []}])", true},
        {"a package with a binary", R"([{"pkg": ["X.pkg"]}, {"binary": ["x"]}])", false},
        {"a service", R"([{"binary": ["x"]}, {"service": ["X.service"]}])", false},
        {"nothing installed", R"([])", false},
        {"an old artifact list", R"([["X.app"], {"binary": ["x"]}])", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray output =
            QByteArray(R"({"formulae": [], "casks": [{"token": "x", "artifacts": )") + c.artifacts + "}]}";
        EXPECT_EQ(BrewCaskParser::parseInfo(output).contains(QStringLiteral("x")), c.commandLine);
    }
    EXPECT_EQ(BrewCaskParser::appArtifactKinds().size(), 18);
    EXPECT_EQ(BrewCaskParser::commandLineArtifactKinds().size(), 5);
    EXPECT_TRUE(BrewCaskParser::parseInfo(json(R"({"casks": [{"token": "x"}]})")).isEmpty());
}

TEST(BrewCaskParser, CommandLineCaskFactsFallBackToTheToken)
{
    const QByteArray output = json(R"({"casks": [
        {"token": "ngrok", "full_token": "ngrok", "desc": "Reverse proxy", "auto_updates": true,
         "artifacts": [{"binary": ["ngrok"]}]},
        {"token": "gcloud-cli", "desc": null, "auto_updates": null, "artifacts": [{"binary": ["bin/gcloud"]}]},
        {"full_token": "tokenless", "artifacts": [{"binary": ["x"]}]}]})");
    using Info = BrewCaskParser::Info;
    const QHash<QString, Info> expected{
        {QStringLiteral("ngrok"),
         Info{QStringLiteral("ngrok"), QStringLiteral("ngrok"), QStringLiteral("Reverse proxy"), true}},
        {QStringLiteral("gcloud-cli"),
         Info{QStringLiteral("gcloud-cli"), QStringLiteral("gcloud-cli"), std::nullopt, false}},
    };
    EXPECT_EQ(BrewCaskParser::parseInfo(output), expected);
}

TEST(BrewLinkage, NamesFormulaeWithBrokenDependenciesOnceInOrder)
{
    struct Case {
        const char *name;
        QString text;
        QStringList broken;
    };
    const Case cases[] = {
        {"two formulae, one broken twice",
         QStringLiteral(
             "==> Checking node linkage\nBroken dependencies:\n  /opt/homebrew/opt/icu4c/lib/libicuuc.73.dylib "
             "(icu4c)\n==> Checking wget linkage\n==> Checking php linkage\n  Broken dependencies:\nBroken "
             "dependencies:\n==> Checking node linkage\nBroken dependencies:\n"),
         {QStringLiteral("node"), QStringLiteral("php")}},
        {"before any heading", QStringLiteral("Broken dependencies:\n==> Checking a linkage\n"), {}},
        {"a heading too short to name one", QStringLiteral("==> Checking linkage\nBroken dependencies:\n"), {}},
        {"other findings are not broken links",
         QStringLiteral("==> Checking a linkage\nMissing libraries:\n  x\nUnwanted system libraries:\n  y\n"),
         {}},
        {"blanks around lines",
         QStringLiteral("  ==> Checking python@3.12 linkage\t\n\tBroken dependencies:"),
         {QStringLiteral("python@3.12")}},
        {"nothing", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(brokenLinkageFormulae(c.text), c.broken);
    }
}
