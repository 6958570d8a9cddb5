#include "feeds/GitHubCatalog.h"
#include "feeds/TauriFeed.h"
#include "records/InstalledApp.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// The test is passed where the Tauri reader expects its name test.
[[maybe_unused]] constexpr TauriFeed::PrereleaseNameTest tauriNameTest = GitHubCatalog::isPrereleaseName;

GitHubCatalog::Repository repo(const QString &owner, const QString &name)
{
    return {owner, name};
}

// An app bundle in the test's folder with the given files (paths below Contents/).
class Bundle
{
public:
    explicit Bundle(const QString &name = u"Tool"_s)
        : m_path(test::testRoot() + u'/' + name + u".app"_s)
    {
        QDir().mkpath(m_path + u"/Contents"_s);
    }

    Bundle &file(const QString &relative, const QByteArray &bytes)
    {
        test::writeFile(m_path + u"/Contents/"_s + relative, bytes);
        return *this;
    }
    Bundle &folder(const QString &relative)
    {
        QDir().mkpath(m_path + u"/Contents/"_s + relative);
        return *this;
    }

    InstalledApp app(std::optional<QUrl> feedURL = std::nullopt) const
    {
        InstalledApp app;
        app.bundleIdentifier = u"com.acme.tool"_s;
        app.name = u"Tool"_s;
        app.path = url();
        app.shortVersion = u"1.0"_s;
        app.feedURL = std::move(feedURL);
        return app;
    }
    QUrl url() const { return QUrl::fromLocalFile(m_path); }

private:
    QString m_path;
};

TEST(GitHubPrereleaseName, JudgesWordsDevAndLetterBuilds)
{
    const struct {
        const char *text;
        bool prerelease;
    } cases[] = {
        {"1.0-pre", true}, {"pre.3", true},        {"Preview 2", true},    {"Alphabet", true},  {"betamax", true},
        {"2.0-RC1", true}, {"rc.2", true},         {"nightly-2024", true}, {"canary", true},    {"dev-build", true},
        {"1.0 dev", true}, {"dev", true},          {"Developer", false},   {"devtools", false}, {"2.0b3", true},
        {"1.4a12", true},  {"2.0b3 final", false}, {"1.2.3", false},       {"v2.0", false},     {"web", false},
        {"", false},       {"Release 10", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GitHubCatalog::isPrereleaseName(QString::fromUtf8(c.text)), c.prerelease) << c.text;
}

TEST(GitHubMatchKey, KeepsLowerCasedLettersMarksAndDigitsOfEveryScript)
{
    EXPECT_EQ(GitHubCatalog::matchKey(u"Sky Notes-Pro 2"), u"skynotespro2"_s);
    EXPECT_EQ(GitHubCatalog::matchKey(u"Ünïcode_Ärger (β)"), u"ünïcodeärgerβ"_s);
    EXPECT_EQ(GitHubCatalog::matchKey(u"Caf\u0065\u0301!"), u"caf\u0065\u0301"_s);
    EXPECT_EQ(GitHubCatalog::matchKey(u" -_. "), QString());
}

TEST(GitHubRepository, FindsTheFirstRepositoryNamedInAText)
{
    using R = std::optional<GitHubCatalog::Repository>;
    const struct {
        const char *text;
        R expected;
    } cases[] = {
        {"https://github.com/acme/tool.git", repo(u"acme"_s, u"tool"_s)},
        {"git+https://github.com/acme/tool/releases/download/v1/x.zip", repo(u"acme"_s, u"tool"_s)},
        {"see github.com/acme/tool. for more", repo(u"acme"_s, u"tool"_s)},
        {"github.com/acme/(tool)", repo(u"acme"_s, u"tool"_s)},
        {"github.com/acme/...", std::nullopt},
        {"https://github.com/", std::nullopt},
        {"https://github.com/acme", std::nullopt},
        {"https://github.com", std::nullopt},
        {"https://GITHUB.COM/acme/tool", std::nullopt},
        {"<a href=\"https://github.com/acme/my.tool-2\">", repo(u"acme"_s, u"my.tool-2"_s)},
        {"https://github.com//acme//tool", repo(u"acme"_s, u"tool"_s)},
        {"first github.com/a/b then github.com/c/d", repo(u"a"_s, u"b"_s)},
        // Names that could leave their path component are refused.
        {"https://github.com/acme/to%2Fol", std::nullopt},
        {"https://github.com/ac%20me/tool", std::nullopt},
        {"https://github.com/acme/to?ol", std::nullopt},
        {"https://github.com/acme/tööl", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GitHubCatalog::parseRepository(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(GitHubRepository, AcceptsOnlyPlainNames)
{
    for (const char *name : {"acme", "my.tool", "a_b-c", "...x", "v1"})
        EXPECT_TRUE(GitHubCatalog::isValidName(QString::fromUtf8(name))) << name;
    for (const char *name : {"", ".", "..", "a/b", "a b", "a%2F", "ö", "a?b"})
        EXPECT_FALSE(GitHubCatalog::isValidName(QString::fromUtf8(name))) << name;
}

TEST(GitHubRepository, UpdaterFilePairWinsOverTheFeedURL)
{
    Bundle bundle;
    bundle.file(u"Resources/app-update.yml"_s, "provider: github\n  owner: acme\nrepo: 'tool'\r\n");
    const auto found =
        GitHubCatalog::repository(bundle.app(QUrl(u"https://github.com/other/thing/releases.atom"_s)), {});
    EXPECT_EQ(found, repo(u"acme"_s, u"tool"_s));
}

TEST(GitHubRepository, IncompleteUpdaterPairFallsBackToTheTextsInOrder)
{
    Bundle bundle;
    bundle.file(u"Resources/app-update.yml"_s,
                "owner: acme\nrepo: tool\nowner: ''\nurl: https://github.com/yml/linked\n");
    // The feed URL is tried first, then the updater file's text.
    EXPECT_EQ(GitHubCatalog::repository(bundle.app(QUrl(u"https://github.com/feed/named"_s)), {}),
              repo(u"feed"_s, u"named"_s));
    EXPECT_EQ(GitHubCatalog::repository(bundle.app(QUrl(u"https://example.com/appcast.xml"_s)), {}),
              repo(u"yml"_s, u"linked"_s));
}

TEST(GitHubRepository, UpdaterPairWithUnsafeNamesIsNotTaken)
{
    Bundle bundle;
    bundle.file(u"Resources/app-update.yml"_s, "owner: ..\nrepo: tool\n");
    EXPECT_EQ(GitHubCatalog::repository(bundle.app(), {}), std::nullopt);
}

TEST(GitHubRepository, ReadsPackageThenProductThenExtraURLs)
{
    {
        Bundle bundle;
        bundle.file(u"Resources/app/package.json"_s,
                    R"({"repository": {"type": "git", "url": "git+https://github.com/acme/tool.git"}})");
        bundle.file(u"Resources/app/product.json"_s, R"({"repository": "https://github.com/prod/uct"})");
        EXPECT_EQ(GitHubCatalog::repository(bundle.app(), {QUrl(u"https://github.com/extra/one"_s)}),
                  repo(u"acme"_s, u"tool"_s));
    }
    {
        Bundle bundle(u"Other"_s);
        bundle.file(u"Resources/app/package.json"_s, R"({"repository": 42})");
        bundle.file(u"Resources/app/product.json"_s, R"({"repository": {"url": "https://github.com/object/form"}})");
        EXPECT_EQ(GitHubCatalog::repository(
                      bundle.app(), {QUrl(u"https://brew.example/tool"_s), QUrl(u"https://github.com/extra/one"_s)}),
                  repo(u"extra"_s, u"one"_s));
    }
}

TEST(GitHubRepository, UnreadableSourcesArePassedOver)
{
    Bundle bundle;
    bundle.file(u"Resources/app-update.yml"_s, "owner: acme\xff\xfe\nrepo: tool\n");
    bundle.file(u"Resources/app/package.json"_s, "[\"https://github.com/array/form\"]");
    bundle.file(u"Resources/app/product.json"_s, "{not json");
    EXPECT_EQ(GitHubCatalog::repository(bundle.app(), {}), std::nullopt);
    EXPECT_EQ(GitHubCatalog::repository(bundle.app(), {QUrl(u"https://github.com/extra/one"_s)}),
              repo(u"extra"_s, u"one"_s));
}

TEST(GitHubJavaPackagedApp, NeedsTheRuntimeAndAConfigurationFile)
{
    {
        Bundle bundle;
        bundle.folder(u"runtime/Contents/Home"_s).file(u"app/Tool.cfg"_s, "x");
        EXPECT_TRUE(GitHubCatalog::isJavaPackagedApp(bundle.url()));
    }
    {
        Bundle bundle(u"Upper"_s);
        bundle.folder(u"runtime/Contents/Home"_s).file(u"app/Tool.CFG"_s, "x").file(u"app/Tool.jar"_s, "x");
        EXPECT_FALSE(GitHubCatalog::isJavaPackagedApp(bundle.url()));
    }
    {
        Bundle bundle(u"NoRuntime"_s);
        bundle.file(u"app/Tool.cfg"_s, "x");
        EXPECT_FALSE(GitHubCatalog::isJavaPackagedApp(bundle.url()));
    }
}

} // namespace
