#include "RouterFixture.h"

#include "support/Inspector.h"
#include "support/Printers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class TeamKeyTest : public RouterFixture
{
protected:
    // The seal tool, run as a developer would.
    InspectorRun seal(const QStringList &arguments) const { return runInspector(QStringList{u"seal"_s} + arguments); }

    void resealWith(const QString &bundle, const QString &key)
    {
        const InspectorRun run =
            seal({u"sign"_s, u"--trust-store"_s, trust.folder(), u"--key"_s, key, u"--identifier"_s,
                  app.bundleIdentifier, u"--team"_s, QString::fromUtf16(team), u"--signer"_s,
                  u"Developer ID Application: Example Maker (ABCDE12345)"_s, bundle});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    Answer runServed(const QString &bundle, const QString &path)
    {
        const QByteArray bytes = download(bundle, u"zip"_s);
        return run(record(signedUpdate(serve(path, bytes), bytes)));
    }
};

} // namespace

TEST_F(TeamKeyTest, AnotherDevelopersTrustedKeyCannotSealAnUpdateForTheAppsTeam)
{
    const InspectorRun made = seal({u"new-key"_s, u"--trust-store"_s, trust.folder(), u"--anchor"_s, u"developer"_s,
                                    u"--team"_s, u"ZYXWV98765"_s, u"other-dev"_s});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString bundle = newBundle(u"2.0"_s);
    resealWith(bundle, u"other-dev"_s);

    const InspectorRun checked = seal({u"check"_s, u"--trust-store"_s, trust.folder(), bundle});
    ASSERT_EQ(checked.exitCode, 0) << checked.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(checked.out).object();
    EXPECT_EQ(answer.value(u"status"_s).toInt(), -67061);
    EXPECT_TRUE(answer.value(u"team"_s).isNull());

    EXPECT_EQ(text(runServed(bundle, u"/forged.zip"_s)),
              u"The download didn’t match the developer’s signature, so Quillmoss didn’t install it."_s);
    EXPECT_EQ(installedVersion(), u"1.0"_s);
    EXPECT_TRUE(installedSealValid());
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));

    // The very same files sealed by the team's own key go in: only the key was wrong.
    resealWith(bundle, u"maker"_s);
    EXPECT_EQ(text(runServed(bundle, u"/genuine.zip"_s)), u"installed 2.0"_s);
}
