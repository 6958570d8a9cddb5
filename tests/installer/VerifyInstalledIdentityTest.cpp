#include "installer/InstalledIdentity.h"

#include "download/KeptVersions.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/FakeKeptVersions.h"
#include "support/InMemoryUserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

class VerifyInstalledIdentity : public ::testing::Test
{
protected:
    // Puts a bundle with this identifier and name at the app's path, sealed by `team`'s key
    // (none: unsealed).
    void place(const QString &identifier, const QString &name, std::optional<QString> team,
               const QString &signer = u"Example Maker"_s)
    {
        QDir(app).removeRecursively();
        AppBundleBuilder(u"Example"_s).identifier(identifier).name(name).build(applications);
        if (team) {
            const auto key = CodeSigner::keyFor(store, SealAnchor::developer, team);
            ASSERT_TRUE(key);
            ASSERT_TRUE(CodeSigner::sign(
                app, {identifier, team, u"Developer ID Application: %1 (%2)"_s.arg(signer, *team), false}, store,
                *key));
        }
    }

    QString verify(std::optional<QString> previousTeam, std::optional<QUrl> archive = std::nullopt)
    {
        const auto checked = settle(InstalledIdentity::verify(scanner, kept, QUrl::fromLocalFile(app),
                                                              u"com.example.Example"_s, previousTeam, archive));
        return checked ? u"same app"_s : checked.error().errorDescription(english);
    }

    TrustStore store{TrustStore::defaultFolder()};
    QString applications = systemRoot() + u"/Applications"_s;
    QString app = applications + u"/Example.app"_s;
    AppScanner::Scanner scanner{SystemPaths(systemRoot()), testHome(),
                                [](const QString &) { return std::make_unique<InMemoryUserDefaults>(); }};
    FakeKeptVersions kept{testRoot() + u"/store"_s};
};

} // namespace

TEST_F(VerifyInstalledIdentity, AnotherAppOrDeveloperAtThePathFails)
{
    const QString team = u"ABCDE12345"_s;
    const struct {
        const char *name;
        QString identifier;
        std::optional<QString> teamNow;
        std::optional<QString> previousTeam;
        QString expected;
    } cases[] = {
        {"same app and team", u"com.example.Example"_s, team, team, u"same app"_s},
        {"letter case aside", u"COM.Example.example"_s, team, team, u"same app"_s},
        {"no team before", u"com.example.Example"_s, std::nullopt, std::nullopt, u"same app"_s},
        {"another app", u"com.other.App"_s, std::nullopt, team,
         u"Homebrew’s Other is a different app with the same name, so Quillmoss kept your current copy."_s},
        {"another app by the same team", u"com.example.Renamed"_s, team, team,
         u"This release is a different app, so Quillmoss kept your current copy."_s},
        {"another team", u"com.example.Example"_s, u"ZYXWV98765"_s, team,
         u"The update is signed by Example Maker (ZYXWV98765), not the developer of the installed copy."_s},
        {"no seal any more", u"com.example.Example"_s, std::nullopt, team,
         u"The update is signed by a different developer."_s},
    };
    for (const auto &c : cases) {
        place(c.identifier, u"Other"_s, c.teamNow);
        EXPECT_EQ(verify(c.previousTeam), c.expected) << c.name;
    }

    // Nothing readable there: the same app unless a team was expected.
    QDir(app).removeRecursively();
    EXPECT_EQ(verify(std::nullopt), u"same app"_s);
    EXPECT_EQ(verify(team), u"The update is signed by a different developer."_s);
    EXPECT_TRUE(kept.calls().isEmpty());
}

TEST_F(VerifyInstalledIdentity, TheKeptCopyComesBackWhenAnotherTeamsBundleLanded)
{
    place(u"com.example.Example"_s, u"Example"_s, u"ABCDE12345"_s);
    const std::optional<QUrl> archive =
        QCoro::waitFor(kept.archivePreviousVersion(QUrl::fromLocalFile(app), u"com.example.Example"_s, 0));
    ASSERT_TRUE(archive);
    place(u"com.example.Example"_s, u"Example"_s, u"ZYXWV98765"_s, u"Mallory"_s);

    EXPECT_EQ(verify(u"ABCDE12345"_s, archive),
              u"The update is signed by Mallory (ZYXWV98765), not the developer of the installed copy."_s);
    EXPECT_EQ(kept.calls().last(), u"restore %1 %2"_s.arg(archive->toLocalFile(), app));
    // The developer's copy is back in place.
    EXPECT_EQ(verify(u"ABCDE12345"_s), u"same app"_s);
}
