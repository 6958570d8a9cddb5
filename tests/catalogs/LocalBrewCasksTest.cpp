#include "catalogs/LocalBrewRunner.h"
#include "catalogs/LocalBrewScanner.h"
#include "support/FakeBrew.h"
#include "support/Printers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;
using LocalBrewScanner::InstalledCask;
using LocalBrewScanner::InstalledCasks;
using LocalBrewScanner::OutdatedCask;

namespace {

QByteArray caskObject(const QString &token, const QString &app)
{
    return QStringLiteral(R"({"token":"%1","full_token":"%1","version":"2.0","installed":"1.0",)"
                          R"("artifacts":[{"app":["%2"]},{"zap":{"trash":"~/Library/%2"}}]})")
        .arg(token, app)
        .toUtf8();
}

InstalledCask cask(const QString &token, const QString &app)
{
    InstalledCask c;
    c.token = token;
    c.fullToken = token;
    c.currentVersion = QStringLiteral("2.0");
    c.installedVersion = QStringLiteral("1.0");
    c.appNames = {app};
    return c;
}

QStringList infoCall(const QStringList &tokens)
{
    return LocalBrewScanner::infoArguments + tokens;
}

QSet<QString> tokensOf(const QList<InstalledCask> &entries)
{
    QSet<QString> tokens;
    for (const InstalledCask &c : entries)
        tokens.insert(c.token);
    return tokens;
}

} // namespace

TEST(OutdatedCasks, ReadsBrewsListKeyedByLowerCasedName)
{
    test::FakeBrewAnswers answers;
    answers.outdated = R"({"formulae":[],"casks":[
        {"name":"Alpha","installed_versions":["1.0","0.9"],"current_version":"2.0"},
        {"name":"no-installed","installed_versions":[],"current_version":"2.0"},
        {"name":"no-current","installed_versions":["1.0"]},
        {"name":"ALPHA","installed_versions":["1.5"],"current_version":"2.1"},
        {"name":"beta","installed_versions":["3"],"current_version":"4"}
    ]})";
    test::FakeBrew brew(answers);

    const LocalBrewScanner::OutdatedCasks outdated = QCoro::waitFor(LocalBrewScanner::outdatedCasks(brew.path()));

    // The later of two names differing only in case wins.
    const LocalBrewScanner::OutdatedCasks expected = {
        {QStringLiteral("alpha"), OutdatedCask{QStringLiteral("ALPHA"), QStringLiteral("1.5"), QStringLiteral("2.1")}},
        {QStringLiteral("beta"), OutdatedCask{QStringLiteral("beta"), QStringLiteral("3"), QStringLiteral("4")}},
    };
    EXPECT_EQ(outdated, expected);
    EXPECT_EQ(brew.calls(), QList<QStringList>{LocalBrewScanner::outdatedArguments});
}

TEST(OutdatedCasks, AnythingUnreadableOrFailedGivesNone)
{
    const QByteArray good = R"({"casks":[{"name":"a","installed_versions":["1"],"current_version":"2"}]})";
    struct Case {
        const char *name;
        QByteArray output;
        int exitCode;
    } const cases[] = {
        {"failed", good, 1},
        {"not JSON", "Error: no tap", 0},
        {"top level array", R"([{"name":"a"}])", 0},
        {"casks not an array", R"({"casks":{"name":"a"}})", 0},
        {"a cask not an object", R"({"casks":[{"name":"a","installed_versions":["1"],"current_version":"2"},"b"]})", 0},
    };
    test::FakeBrew brew;
    for (const Case &c : cases) {
        test::FakeBrewAnswers answers;
        answers.outdated = c.output;
        answers.outdatedExitCode = c.exitCode;
        brew.answer(answers);
        EXPECT_TRUE(QCoro::waitFor(LocalBrewScanner::outdatedCasks(brew.path())).isEmpty()) << c.name;
    }
}

TEST(InstalledCasks, DescribesEveryListedCaskInOneQuery)
{
    test::FakeBrewAnswers answers;
    // A carriage return before a line feed, an empty line and a line of blanks.
    answers.list = "alpha\r\n\n   \n  beta\t\nuser/tap/gamma\n";
    answers.casks = {
        {QStringLiteral("alpha"), caskObject(QStringLiteral("alpha"), QStringLiteral("Alpha.app"))},
        {QStringLiteral("beta"), caskObject(QStringLiteral("beta"), QStringLiteral("Beta.app"))},
        {QStringLiteral("user/tap/gamma"), caskObject(QStringLiteral("gamma"), QStringLiteral("Gamma.app"))}};
    test::FakeBrew brew(answers);

    const InstalledCasks installed = QCoro::waitFor(LocalBrewScanner::installedCasks(brew.path()));

    EXPECT_TRUE(installed.commandSucceeded);
    EXPECT_EQ(installed.entries, (QList<InstalledCask>{cask(QStringLiteral("alpha"), QStringLiteral("Alpha.app")),
                                                       cask(QStringLiteral("beta"), QStringLiteral("Beta.app")),
                                                       cask(QStringLiteral("gamma"), QStringLiteral("Gamma.app"))}));
    EXPECT_EQ(brew.calls(), (QList<QStringList>{LocalBrewScanner::listArguments,
                                                infoCall({QStringLiteral("alpha"), QStringLiteral("beta"),
                                                          QStringLiteral("user/tap/gamma")})}));
}

TEST(InstalledCasks, TellsWhetherTheListingItselfSucceeded)
{
    struct Case {
        const char *name;
        QByteArray list;
        int exitCode;
        bool succeeded;
    } const cases[] = {
        {"listing failed", "alpha\n", 1, false},
        {"listing not UTF-8", "alpha\n\xff\xfe\n", 0, false},
        {"nothing installed", "\n \n", 0, true},
    };
    for (const Case &c : cases) {
        test::FakeBrewAnswers answers;
        answers.list = c.list;
        answers.listExitCode = c.exitCode;
        answers.casks = {{QStringLiteral("alpha"), caskObject(QStringLiteral("alpha"), QStringLiteral("Alpha.app"))}};
        test::FakeBrew brew(answers);

        const InstalledCasks installed = QCoro::waitFor(LocalBrewScanner::installedCasks(brew.path()));
        EXPECT_EQ(installed.commandSucceeded, c.succeeded) << c.name;
        EXPECT_TRUE(installed.entries.isEmpty()) << c.name;
        // Nothing is described when nothing could be listed.
        EXPECT_EQ(brew.calls().size(), 1) << c.name;
    }
}

TEST(InstalledCasks, FailedQueryForAllFallsBackToOneQueryPerCaskFourAtATime)
{
    test::FakeBrewAnswers answers;
    QSet<QString> described;
    for (int i = 0; i < 10; ++i) {
        const QString token = QStringLiteral("cask-%1").arg(i);
        answers.list += token.toUtf8() + '\n';
        // One cask brew cannot describe any more: its own query fails, the others answer.
        if (i == 6)
            continue;
        answers.casks.append({token, caskObject(token, token + QStringLiteral(".app"))});
        described.insert(token);
    }
    answers.failInfoForSeveralTokens = true;
    answers.infoDelay = 400ms;
    test::FakeBrew brew(answers);

    const InstalledCasks installed = QCoro::waitFor(LocalBrewScanner::installedCasks(brew.path()));

    EXPECT_TRUE(installed.commandSucceeded);
    EXPECT_EQ(installed.entries.size(), described.size());
    EXPECT_EQ(tokensOf(installed.entries), described);
    const QList<QStringList> calls = brew.calls();
    ASSERT_EQ(calls.size(), 1 + 1 + 10);
    QSet<QString> asked;
    for (qsizetype i = 2; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i].size(), LocalBrewScanner::infoArguments.size() + 1);
        asked.insert(calls[i].last());
    }
    EXPECT_EQ(asked.size(), 10);
    EXPECT_LE(brew.peakConcurrentInfo(), 4);
    // The queries do overlap: a one-at-a-time fallback would never show more than one.
    EXPECT_GE(brew.peakConcurrentInfo(), 2);
}

TEST(InstalledCasks, TokensThatReadAsOptionsNeverReachBrew)
{
    test::FakeBrewAnswers answers;
    answers.list = "alpha\n-rf\n--force\nbeta\n";
    answers.casks = {{QStringLiteral("alpha"), caskObject(QStringLiteral("alpha"), QStringLiteral("Alpha.app"))},
                     {QStringLiteral("beta"), caskObject(QStringLiteral("beta"), QStringLiteral("Beta.app"))}};
    test::FakeBrew brew(answers);

    const InstalledCasks installed = QCoro::waitFor(LocalBrewScanner::installedCasks(brew.path()));
    EXPECT_EQ(tokensOf(installed.entries), (QSet<QString>{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(brew.calls().last(), infoCall({QStringLiteral("alpha"), QStringLiteral("beta")}));

    const qsizetype before = brew.calls().size();
    EXPECT_EQ(
        QCoro::waitFor(LocalBrewScanner::caskInfo(brew.path(), {QStringLiteral("alpha"), QStringLiteral("--help")})),
        std::nullopt);
    EXPECT_EQ(brew.calls().size(), before);
}

TEST(InstalledCask, ReadsCaskObjects)
{
    InstalledCask full;
    full.token = QStringLiteral("example");
    full.fullToken = QStringLiteral("vendor/tap/example");
    full.tap = QStringLiteral("vendor/tap");
    full.installedVersion = QStringLiteral("1.0");
    full.currentVersion = QStringLiteral("1.2,345");
    full.appNames = {QStringLiteral("Example.app"), QStringLiteral("Example Helper.app"), QStringLiteral("Extra.app")};
    full.downloadURL = QUrl(QStringLiteral("https://example.org/example-1.2.dmg"));
    full.homepage = QUrl(QStringLiteral("https://example.org/"));
    full.autoUpdates = true;

    InstalledCask bare;
    bare.token = QStringLiteral("bare");
    bare.fullToken = QStringLiteral("bare");

    InstalledCask renamedApp = bare;
    renamedApp.appNames = {QStringLiteral("Kept.app")};

    struct Case {
        const char *name;
        const char *json;
        std::optional<InstalledCask> expected;
    } const cases[] = {
        {"every member",
         R"({"token":"example","full_token":"vendor/tap/example","tap":"vendor/tap","installed":"1.0",
             "version":"1.2,345","url":"https://example.org/example-1.2.dmg","homepage":"https://example.org/",
             "auto_updates":true,"artifacts":[{"app":["Example.app","Example Helper.app"]},{"zap":{}},
             {"app":["Extra.app"]}]})",
         full},
        {"no token", R"({"full_token":"x","version":"1.0"})", std::nullopt},
        {"token of the wrong type", R"({"token":7})", std::nullopt},
        {"nothing but a token", R"({"token":"bare"})", bare},
        {"members of the wrong type or null",
         R"({"token":"bare","full_token":null,"tap":1,"installed":[],"version":2,"url":"not a url",
             "homepage":"","auto_updates":"yes","artifacts":{"app":["X.app"]}})",
         bare},
        {"local file as the download", R"({"token":"bare","url":"file:///etc/passwd"})", bare},
        {"download over http", R"({"token":"bare","url":"http://example.org/x.dmg"})", bare},
        {"download with a password", R"({"token":"bare","url":"https://me:pw@example.org/x.dmg"})", bare},
        // An app moved under another name lists an object beside its bundle name.
        {"app with a target",
         R"({"token":"bare","artifacts":[{"app":["Old.app",{"target":"New.app"}]},{"app":["Kept.app"]}]})", renamedApp},
        {"artifact not an object", R"({"token":"bare","artifacts":[{"app":["X.app"]},"uninstall"]})", bare},
    };
    for (const Case &c : cases) {
        const QJsonDocument document = QJsonDocument::fromJson(c.json);
        ASSERT_TRUE(document.isObject()) << c.name;
        EXPECT_EQ(InstalledCask::parse(document.object()), c.expected) << c.name;
    }
}
