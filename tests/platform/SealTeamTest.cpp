/*
 * Checks that the team claimed in a seal counts only if it equals the team stored with the key
 * that made the seal. Each test creates a key in the fixture's trust store, builds a bundle, seals
 * it with a claim of its own choosing and asks StaticCode for the verdict against that same store.
 * Two tests also rewrite the key's stored entry, one before sealing and one after, to see how a
 * missing team differs from an unusable one.
 */
#include "platform/StaticCode.h"
#include "platform/TrustStore.h"

#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace quillmoss;
using test::AppBundleBuilder;

namespace {

const QString team = QStringLiteral("ABCDE12345");
const QString otherTeam = QStringLiteral("ZYXWV98765");

class SealTeamTest : public ::testing::Test
{
protected:
    // Every bundle is named Sample, so each needs its own folder; `name` must not repeat within a
    // test.
    QString bundle(const QString &name)
    {
        const QString folder = test::testRoot() + QStringLiteral("/apps/") + name;
        QDir().mkpath(folder);
        return AppBundleBuilder(QStringLiteral("Sample")).build(folder);
    }

    // The claim is passed apart from the key, and signing is expected to succeed even when the two
    // disagree: the mismatch has to show up at validation, not here.
    void seal(const QString &path, const QString &key, const std::optional<QString> &claimedTeam)
    {
        const auto sealed = CodeSigner::sign(
            path, {QStringLiteral("com.example.Sample"), claimedTeam, QStringLiteral("Some Signer"), true}, store, key);
        ASSERT_TRUE(sealed) << sealed.error().toStdString();
    }

    // Makes a new StaticCode for each question, so none is kept from before an edit to the store.
    CodeSignStatus validity(const QString &path) const
    {
        return StaticCode::create(path, store)->checkValidity(CodeSignFlags::checkAllArchitectures);
    }

    std::optional<SigningInformation> information(const QString &path) const
    {
        return StaticCode::create(path, store)->copySigningInformation();
    }

    // Rewrites the stored entry of `key` as `edit` says, the way an older version or a hand
    // would have left it.
    void editEntry(const QString &key, const std::function<void(QJsonObject &)> &edit)
    {
        // Relies on the store keeping each key in a file named after it, such as key0.json. A
        // missing or unreadable file parses to an empty object, which is stopped here before the
        // edit could write a made-up entry.
        const QString path = store.folder() + u'/' + key + QStringLiteral(".json");
        QJsonObject entry = QJsonDocument::fromJson(test::readFile(path)).object();
        ASSERT_FALSE(entry.isEmpty());
        edit(entry);
        test::writeFile(path, QJsonDocument(entry).toJson());
    }

    TrustStore store{test::testRoot() + QStringLiteral("/trust")};
};

} // namespace

TEST_F(SealTeamTest, ASealIsValidOnlyForTheTeamItsKeySignsFor)
{
    // `keyTeam` is what the store records for the key and `claimedTeam` what the seal says; either
    // may be absent. Two absent teams agree, while one absent and one present do not, whichever
    // side lacks it.
    const struct Case {
        const char *name;
        SealAnchor anchor;
        std::optional<QString> keyTeam;
        std::optional<QString> claimedTeam;
        CodeSignStatus expected;
    } cases[] = {
        {"claim and key agree", SealAnchor::developer, team, team, CodeSignStatus::valid},
        {"another team's key claiming the team", SealAnchor::developer, otherTeam, team,
         CodeSignStatus::signatureFailed},
        {"a key without a team claiming one", SealAnchor::developer, std::nullopt, team,
         CodeSignStatus::signatureFailed},
        {"a team's key claiming no team", SealAnchor::apple, team, std::nullopt, CodeSignStatus::signatureFailed},
        {"neither has a team", SealAnchor::apple, std::nullopt, std::nullopt, CodeSignStatus::valid},
        {"an Apple key of a team", SealAnchor::apple, team, team, CodeSignStatus::valid},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("key%1").arg(index);
        ASSERT_TRUE(store.createKey(key, c.anchor, c.keyTeam));
        // The increment comes with the second use, so the key and the bundle of one case share a
        // number: key0 seals case0.
        const QString app = bundle(QStringLiteral("case%1").arg(index++));
        seal(app, key, c.claimedTeam);

        EXPECT_EQ(validity(app), c.expected);
        const auto facts = information(app);
        if (c.expected == CodeSignStatus::valid) {
            ASSERT_TRUE(facts);
            EXPECT_EQ(facts->teamIdentifier, c.keyTeam);
        } else {
            // A forged claim yields no team at all, neither the claim nor the key's.
            EXPECT_FALSE(facts);
        }
    }
}

TEST_F(SealTeamTest, KeysStoredWithoutATeamStayReadableAndSignForNoTeam)
{
    // Created with a team that is then removed, so the entry lacks the member altogether instead
    // of holding a null.
    ASSERT_TRUE(store.createKey(QStringLiteral("old-apple"), SealAnchor::apple, team));
    editEntry(QStringLiteral("old-apple"), [](QJsonObject &entry) { entry.remove(QStringLiteral("team")); });
    const auto entry = store.entry(QStringLiteral("old-apple"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->teamIdentifier, std::nullopt);

    const QString teamless = bundle(QStringLiteral("teamless"));
    seal(teamless, QStringLiteral("old-apple"), std::nullopt);
    EXPECT_EQ(validity(teamless), CodeSignStatus::valid);
    ASSERT_TRUE(information(teamless));
    EXPECT_EQ(information(teamless)->teamIdentifier, std::nullopt);

    // The same key that just gave a valid seal fails once the seal names a team, even the team the
    // key was first created for.
    const QString claiming = bundle(QStringLiteral("claiming"));
    seal(claiming, QStringLiteral("old-apple"), team);
    EXPECT_EQ(validity(claiming), CodeSignStatus::signatureFailed);
}

TEST_F(SealTeamTest, AStoredTeamThatIsNoTextLeavesTheKeyOut)
{
    // Each of these is a member that is present but holds no usable text. Even null drops the key,
    // unlike a member that is absent, which means a key without a team.
    const struct Case {
        const char *name;
        QJsonValue team;
    } cases[] = {
        {"a number", QJsonValue(12345)},
        {"empty", QJsonValue(QString())},
        {"null", QJsonValue(QJsonValue::Null)},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("key%1").arg(index);
        ASSERT_TRUE(store.createKey(key, SealAnchor::developer, team));
        const QString app = bundle(QStringLiteral("case%1").arg(index++));
        // Sealed while the entry is still good and claim and key agree. The later edit alone then
        // turns the verdict into signatureUntrusted, as for a key that is not listed, and not
        // signatureFailed, as for a wrong claim.
        seal(app, key, team);
        editEntry(key, [&c](QJsonObject &entry) { entry.insert(QStringLiteral("team"), c.team); });

        EXPECT_FALSE(store.entry(key));
        EXPECT_EQ(validity(app), CodeSignStatus::signatureUntrusted);
    }
    // An empty team is turned down at creation as well, whereas std::nullopt is accepted as having
    // no team.
    EXPECT_FALSE(store.createKey(QStringLiteral("blank"), SealAnchor::developer, QString()));
}
