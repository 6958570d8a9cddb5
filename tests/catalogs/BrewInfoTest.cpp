#include "catalogs/BrewInfo.h"
#include "catalogs/CaskVersion.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(CaskVersion, JudgesCaskVersionTexts)
{
    struct Case {
        const char *a;
        const char *b;
        bool newer;
    } const cases[] = {
        {"latest", "latest", false},
        {"1.2.3", "1.2.3", false},
        {"2.0", "1.9", true},
        {"1.9", "2.0", false},
        {"v2.0", "1.9", true},
        // Same version before the comma: the builds decide.
        {"1.5,200", "1.5,100", true},
        {"1.5,100", "1.5,200", false},
        // A bare word normalises to nothing: the many-format rules answer, and they take a
        // version over no readable version.
        {"2.0", "beta", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VersionComparator::isNewerCaskVersion(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer)
            << c.a << " vs " << c.b;
    }
}

TEST(BrewInfo, ReadsVersionAroundWarnings)
{
    const QString output =
        QStringLiteral("Warning: Treating example as a cask.\n"
                       "{\"formulae\":[],\"casks\":[{\"token\":\"example\",\"version\":\" \\t4.2,77 \\t\"}]}\n"
                       "==> trailing note {unbalanced\n");
    EXPECT_EQ(LocalBrewScanner::caskVersionFromInfo(output), QStringLiteral("4.2,77"));
}

TEST(BrewInfo, VersionIsAbsentForUnreadableOutput)
{
    const char *const outputs[] = {
        "",
        "no json here",
        "} backwards {",
        "{\"casks\":[]}",
        "{\"casks\":[{\"version\":42}]}",
        "{\"casks\":[{\"version\":\" \\t \"}]}",
        "{\"casks\":{\"version\":\"1.0\"}}",
        "{\"casks\":[{\"version\":\"1.0\"}, 3]}",
        "{\"casks\":[{\"version\":\"1.0\"}",
    };
    for (const char *output : outputs)
        EXPECT_EQ(LocalBrewScanner::caskVersionFromInfo(QString::fromUtf8(output)), std::nullopt) << output;
}

TEST(BrewInfo, ReadsFirstPackageOfEachArtifact)
{
    const QString output = QStringLiteral("{\"casks\":[{\"artifacts\":["
                                          "{\"pkg\":[\" Example Installer.pkg\\t\", {\"choices\":[]}, \"extra.pkg\"]},"
                                          "{\"pkg\":[{\"allow_untrusted\":true}, \"Options First.pkg\"]},"
                                          "{\"pkg\":[\"  \"]},"
                                          "{\"uninstall\":[{\"pkgutil\":\"com.example.pkg\"}]},"
                                          "{\"pkg\":[\"Second.pkg\"]}"
                                          "]},{\"artifacts\":[{\"pkg\":[\"Other Cask.pkg\"]}]}]}");
    EXPECT_EQ(LocalBrewScanner::caskPackagesFromInfo(output),
              (QStringList{QStringLiteral("Example Installer.pkg"), QStringLiteral("Second.pkg")}));
}

TEST(BrewInfo, PackagesAreEmptyWhenArtifactsAreMalformed)
{
    const char *const outputs[] = {
        "{\"casks\":[{\"artifacts\":[{\"pkg\":[\"A.pkg\"]}, \"stray text\"]}]}",
        "{\"casks\":[{\"artifacts\":{\"pkg\":[\"A.pkg\"]}}]}",
        "{\"casks\":[{}]}",
        "not json",
    };
    for (const char *output : outputs)
        EXPECT_TRUE(LocalBrewScanner::caskPackagesFromInfo(QString::fromUtf8(output)).isEmpty()) << output;
}
