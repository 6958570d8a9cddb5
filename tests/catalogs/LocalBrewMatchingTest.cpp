#include "catalogs/LocalBrewScanner.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using LocalBrewScanner::InstalledCask;

namespace {

InstalledCask cask(const char *token, QStringList appNames = {}, std::optional<QString> tap = std::nullopt)
{
    InstalledCask c;
    c.token = QString::fromUtf8(token);
    c.fullToken = c.token;
    c.appNames = std::move(appNames);
    c.tap = std::move(tap);
    return c;
}

InstalledApp app(const char *name, const char *path)
{
    InstalledApp a;
    a.bundleIdentifier = QStringLiteral("org.example.app");
    a.name = QString::fromUtf8(name);
    a.path = QUrl::fromLocalFile(QString::fromUtf8(path));
    return a;
}

} // namespace

TEST(LocalBrewMatching, FindsTheCaskThatBelongsToAnApp)
{
    const QList<InstalledCask> casks = {
        cask("example-app"),
        cask("other", {QStringLiteral("Unrelated.app")}),
        cask("example-suite", {QStringLiteral("Tools.app"), QStringLiteral("EXAMPLE APP.app")}),
        cask("studio-cask", {QStringLiteral("Sub Folder/Studio Pro.app")}),
        cask("plain-name"),
    };
    struct Case {
        const char *name;
        InstalledApp app;
        std::optional<const char *> expected;
    } const cases[] = {
        // The cask placing the bundle itself beats an earlier one matching the name's token form.
        {"bundle file name first", app("Example App", "/Applications/Example App.app"), "example-suite"},
        {"bundle path ending in a slash", app("Whatever", "/Applications/tools.app/"), "example-suite"},
        {"token from the name", app("Example App", "/Applications/Renamed.app"), "example-app"},
        {"app name without its extension", app("studio pro", "/Applications/Studio.app"), "studio-cask"},
        {"token needs blanks turned to dashes", app("Plain Name", "/Applications/Plain.app"), "plain-name"},
        {"no cask", app("Lonely", "/Applications/Lonely.app"), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<InstalledCask> found = LocalBrewScanner::matchingCask(c.app, casks, true);
        if (c.expected) {
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(found->token, QString::fromUtf8(*c.expected)) << c.name;
        } else {
            EXPECT_EQ(found, std::nullopt) << c.name;
        }
    }
    // A listing that failed proves nothing about any app.
    EXPECT_EQ(LocalBrewScanner::matchingCask(app("Example App", "/Applications/Example App.app"), casks, false),
              std::nullopt);
}

TEST(LocalBrewMatching, InstallsAppComparesBundleFileNamesIgnoringCase)
{
    const InstalledCask c = cask("example", {QStringLiteral("Example.app")});
    EXPECT_TRUE(c.installsApp(app("Anything", "/Applications/example.APP")));
    EXPECT_TRUE(c.installsApp(app("Anything", "/Users/me/Applications/Example.app")));
    EXPECT_FALSE(c.installsApp(app("Example", "/Applications/Example Beta.app")));
    EXPECT_FALSE(c.installsApp(app("Example", "/Applications/Example")));
}

TEST(LocalBrewMatching, OnlyTheMainCaskTapOrNoTapIsTheMainTap)
{
    struct Case {
        std::optional<QString> tap;
        bool main;
    } const cases[] = {
        {std::nullopt, true},
        {QStringLiteral("homebrew/cask"), true},
        {QStringLiteral("homebrew/cask-versions"), false},
        {QStringLiteral("Homebrew/cask"), false},
        {QStringLiteral("vendor/tap"), false},
        {QStringLiteral(""), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cask("x", {}, c.tap).isFromMainTap(), c.main)
            << c.tap.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(LocalBrewMatching, TokenSetIsLowerCased)
{
    EXPECT_EQ(LocalBrewScanner::tokenSet({cask("Foo"), cask("foo"), cask("Bar-Baz")}),
              (QSet<QString>{QStringLiteral("foo"), QStringLiteral("bar-baz")}));
    EXPECT_TRUE(LocalBrewScanner::tokenSet({}).isEmpty());
}
