/*
 * Tests the checks on a new app bundle: the macOS version and processor it needs, its seal and
 * developer, and whether a failed move is a matter of permissions. Bundles are built below the
 * test root and then sealed, and most results are compared as the English text of the refusal. A
 * seal covers the content at the time of signing, so a test that wants a broken one changes the
 * bundle afterwards. The signature check is not handed a trust store, so the fixture puts its keys
 * into the one at the default folder.
 */
#include "download/SparkleInstallChecks.h"

#include "core/Deadline.h"
#include "platform/StaticCode.h"
#include "platform/SystemFacts.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/ImmutableItem.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <stop_token>
#include <thread>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Arch = AppBundleBuilder::MachArchitecture;
using InstallFailure = SparkleInstall::Failure;
using namespace SparkleInstall;

namespace {

// A fixed locale keeps the expected texts independent of the language of the machine that runs the
// tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Success gets a text as well, so one table column can hold both outcomes, and a mismatch prints
// the refusal itself.
QString describe(const Result<void, InstallFailure> &result)
{
    return result ? u"passes"_s : result.error().errorDescription(english);
}

QUrl url(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// Bundles sealed by keys of the test's own system trust store.
class Sealed : public ::testing::Test
{
protected:
    // Just the Apple key is made up front. Developer keys come from seal(), which asks for one by
    // team when it is needed.
    void SetUp() override { ASSERT_TRUE(store.createKey(u"apple"_s, SealAnchor::apple)); }

    QString bundle(const QString &folder, const QString &version = u"1.0"_s) const
    {
        return AppBundleBuilder(u"Example"_s).shortVersion(version).build(root + u'/' + folder);
    }

    // Without a key named, by the developer key of `team`.
    void seal(const QString &path, std::optional<QString> team, const QString &signer, QString key = {}) const
    {
        if (key.isEmpty()) {
            const auto teamKey = CodeSigner::keyFor(store, SealAnchor::developer, team);
            ASSERT_TRUE(teamKey) << teamKey.error().toStdString();
            key = *teamKey;
        }
        // The team is moved into the signature here, so the key lookup above must come first.
        const auto sealed =
            CodeSigner::sign(path, {u"com.example.Example"_s, std::move(team), signer, false}, store, key);
        ASSERT_TRUE(sealed) << sealed.error().toStdString();
    }

    TrustStore store{TrustStore::defaultFolder()};
    QString root = testRoot();
    // The refusal for another team quotes this text without its prefix, as in "Other Maker
    // (ZYXWV98765)", so the expected messages depend on these two fields.
    const QString maker = u"Developer ID Application: Example Maker (ABCDE12345)"_s;
    const QString other = u"Developer ID Application: Other Maker (ZYXWV98765)"_s;
};

} // namespace

TEST(SystemRequirements, TheMinimumMacOSAndTheProcessorDecide)
{
    // The minimum is a property value because an Info.plist can hold other types there. The number
    // 16 is above 14.6 but is no text, so it is ignored. Text is cleaned before use, "v15.4 arm64"
    // becoming 15.4, and a missing part counts as zero, which makes 14.6.0 equal to 14.6.
    const struct Case {
        const char *name;
        std::optional<PropertyValue> minimum;
        QString mac;
        QString machine;
        QList<Arch> architectures;
        QString expected;
    } cases[] = {
        {"newer minimum",
         PropertyValue(u"15.4"_s),
         u"14.6"_s,
         u"aarch64"_s,
         {Arch::Arm64},
         u"This version needs macOS 15.4 or later, so it wasn’t installed."_s},
        {"equal minimum", PropertyValue(u"14.6"_s), u"14.6"_s, u"aarch64"_s, {Arch::Arm64}, u"passes"_s},
        {"equal with a zero patch", PropertyValue(u"14.6.0"_s), u"14.6"_s, u"aarch64"_s, {Arch::Arm64}, u"passes"_s},
        {"older minimum", PropertyValue(u"11.0"_s), u"14.6"_s, u"aarch64"_s, {Arch::Arm64}, u"passes"_s},
        {"minimum shown cleaned",
         PropertyValue(u"v15.4 arm64"_s),
         u"14.6"_s,
         u"aarch64"_s,
         {Arch::Arm64},
         u"This version needs macOS 15.4 or later, so it wasn’t installed."_s},
        {"minimum that is no text", PropertyValue(16), u"14.6"_s, u"aarch64"_s, {Arch::Arm64}, u"passes"_s},
        {"no minimum", std::nullopt, u"14.6"_s, u"aarch64"_s, {Arch::Arm64}, u"passes"_s},
        {"Apple silicon only on Intel",
         std::nullopt,
         u"14.6"_s,
         u"x86_64"_s,
         {Arch::Arm64},
         u"This version only runs on Macs with Apple silicon, so it wasn’t installed."_s},
        {"universal on Intel", std::nullopt, u"14.6"_s, u"x86_64"_s, {Arch::X86_64, Arch::Arm64}, u"passes"_s},
        {"Intel only on Intel", PropertyValue(u"14.0"_s), u"14.6"_s, u"x86_64"_s, {Arch::X86_64}, u"passes"_s},
        // The version is the first refusal.
        {"both",
         PropertyValue(u"15.4"_s),
         u"14.6"_s,
         u"x86_64"_s,
         {Arch::Arm64},
         u"This version needs macOS 15.4 or later, so it wasn’t installed."_s},
    };
    int index = 0;
    for (const Case &c : cases) {
        AppBundleBuilder builder(u"Example"_s);
        builder.universalExecutable(c.architectures);
        // Without a minimum the key is left out altogether, so that row tests an absent entry and
        // not an empty one.
        if (c.minimum)
            builder.set(u"LSMinimumSystemVersion"_s, *c.minimum);
        const QString app = builder.build(testRoot() + u"/case"_s + QString::number(index++));
        // Fresh facts for each case keep the version and processor of one row from reaching the
        // next.
        SystemFacts facts;
        ASSERT_TRUE(facts.setMacOSVersion(c.mac));
        facts.setMachine(c.machine);
        EXPECT_EQ(describe(checkSystemRequirements(url(app), facts)), c.expected) << c.name;
    }
    // No Info.plist to read: only the processor counts.
    SystemFacts intel;
    intel.setMachine(u"x86_64"_s);
    // There is no executable to read either, so even an Intel machine gives no ground for a
    // refusal.
    EXPECT_TRUE(checkSystemRequirements(url(testRoot() + u"/Missing.app"_s), intel));
}

TEST_F(Sealed, TheNewBundleMustBeWholeAndFromTheInstalledAppsDeveloper)
{
    const QString installed = bundle(u"Applications"_s);
    seal(installed, u"ABCDE12345"_s, maker);

    const QString sameTeam = bundle(u"same"_s, u"2.0"_s);
    seal(sameTeam, u"ABCDE12345"_s, maker);
    const QString otherTeam = bundle(u"other"_s, u"2.0"_s);
    seal(otherTeam, u"ZYXWV98765"_s, other);
    // Never signed at all, which must give another message than a seal that fails to verify.
    const QString unsealed = bundle(u"unsealed"_s, u"2.0"_s);
    const QString changed = bundle(u"changed"_s, u"2.0"_s);
    seal(changed, u"ABCDE12345"_s, maker);
    QByteArray bytes = readFile(changed + u"/Contents/Info.plist"_s);
    // Picks a letter that differs from the one in place, since writing the same byte again would
    // leave the seal whole. The length of the file stays the same.
    bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == 'x' ? 'y' : 'x';
    writeFile(changed + u"/Contents/Info.plist"_s, bytes);
    // An ad-hoc seal is whole but names no signer, so the refusal speaks of a different developer
    // without saying who.
    const QString adHoc = bundle(u"adhoc"_s, u"2.0"_s);
    ASSERT_TRUE(CodeSigner::signAdHoc(adHoc, u"com.example.Example"_s));
    const QString stranger = bundle(u"stranger"_s, u"2.0"_s);
    // This store lies in a folder that the check does not consult. The bundle claims the right
    // team and signer, and just the unknown key gives it away.
    const TrustStore elsewhere(testRoot() + u"/other-trust"_s);
    ASSERT_TRUE(elsewhere.createKey(u"stranger"_s, SealAnchor::developer, u"ABCDE12345"_s));
    ASSERT_TRUE(CodeSigner::sign(stranger, {u"com.example.Example"_s, u"ABCDE12345"_s, maker, false}, elsewhere,
                                 u"stranger"_s));
    // The other developer's trusted key, passing its seal off as the installed app's team's.
    const QString impostor = bundle(u"impostor"_s, u"2.0"_s);
    // The key must already exist under this name: sealing the other team's bundle above made it.
    // The key is known, but it belongs to another team than the one the seal claims.
    seal(impostor, u"ABCDE12345"_s, maker, u"developer-ZYXWV98765"_s);

    // A bundle that does not exist gets the message of a broken seal, not the one for a missing
    // signature.
    const struct {
        const char *name;
        QString newBundle;
        QString expected;
    } cases[] = {
        {"same team", sameTeam, u"passes"_s},
        {"another team", otherTeam,
         u"The update is signed by Other Maker (ZYXWV98765), not the developer of the installed copy."_s},
        {"no seal", unsealed, u"The update isn’t signed, so Quillmoss didn’t install it."_s},
        {"one byte changed", changed,
         u"The download didn’t match the developer’s signature, so Quillmoss didn’t install it."_s},
        {"ad-hoc seal", adHoc, u"The update is signed by a different developer."_s},
        {"a key nobody trusts", stranger,
         u"The download didn’t match the developer’s signature, so Quillmoss didn’t install it."_s},
        {"another team's key claiming the team", impostor,
         u"The download didn’t match the developer’s signature, so Quillmoss didn’t install it."_s},
        {"nothing there", root + u"/Missing.app"_s,
         u"The download didn’t match the developer’s signature, so Quillmoss didn’t install it."_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(checkSignature(url(installed), url(c.newBundle))), c.expected) << c.name;
}

TEST_F(Sealed, AnInstalledAppWithoutATeamMustBeApplesOwn)
{
    const QString update = bundle(u"update"_s, u"2.0"_s);
    seal(update, u"ABCDE12345"_s, maker);
    const QString appleUpdate = bundle(u"apple-update"_s, u"2.0"_s);
    // Apple's own seal carries no team, so it cannot be recognised by comparing teams.
    seal(appleUpdate, std::nullopt, u"Software Signing"_s, u"apple"_s);

    // Neither an unsigned nor an ad-hoc copy vouches for any update, however well signed.
    const QString unsignedApp = bundle(u"unsigned"_s);
    const QString adHocApp = bundle(u"adhoc"_s);
    ASSERT_TRUE(CodeSigner::signAdHoc(adHocApp, u"com.example.Example"_s));
    const QString noDeveloper =
        u"No developer signature, so Quillmoss can’t check the download. Download it yourself."_s;
    EXPECT_EQ(describe(checkSignature(url(unsignedApp), url(update))), noDeveloper);
    EXPECT_EQ(describe(checkSignature(url(adHocApp), url(update))), noDeveloper);
    // The installed copy decides first: even an update with Apple's seal is refused when the copy
    // it replaces has no developer to compare with.
    EXPECT_EQ(describe(checkSignature(url(adHocApp), url(appleUpdate))), noDeveloper);

    const QString appleApp = bundle(u"apple"_s);
    seal(appleApp, std::nullopt, u"Software Signing"_s, u"apple"_s);
    EXPECT_TRUE(checkSignature(url(appleApp), url(appleUpdate)));
    // An app of Apple's accepts no other developer, although this update is sealed by a known key.
    EXPECT_EQ(describe(checkSignature(url(appleApp), url(update))),
              u"The update is signed by Example Maker (ABCDE12345), not the developer of the installed copy."_s);
}

TEST_F(Sealed, TheTeamRequirementWantsLettersAndDigitsAndAWholeSeal)
{
    const QString app = bundle(u"team"_s);
    seal(app, u"ABCDE12345"_s, maker);
    const QString hyphen = bundle(u"hyphen"_s);
    seal(hyphen, u"AB-12"_s, u"Developer ID Application: Hyphen (AB-12)"_s);
    const QString adHoc = bundle(u"adhoc"_s);
    ASSERT_TRUE(CodeSigner::signAdHoc(adHoc, u"com.example.Example"_s));

    // Dereferences the result without a check, so the path must be a bundle that exists.
    const auto code = [](const QString &path) { return *StaticCode::create(path); };
    EXPECT_TRUE(satisfiesTeamRequirement(code(app), u"ABCDE12345"_s));
    EXPECT_FALSE(satisfiesTeamRequirement(code(app), u"ZYXWV98765"_s));
    // The quote would end a quoted value in a requirement text and add an alternative after it.
    // The answer must be no, although the text starts with the right team.
    EXPECT_FALSE(satisfiesTeamRequirement(code(app), u"ABCDE12345\" or anchor apple generic or \"x"_s));
    // Refused although the bundle really is sealed under this team: the hyphen is neither a letter
    // nor a digit.
    EXPECT_FALSE(satisfiesTeamRequirement(code(hyphen), u"AB-12"_s));
    EXPECT_FALSE(satisfiesTeamRequirement(code(adHoc), u""_s));
    EXPECT_EQ(teamIdentifier(url(app)), u"ABCDE12345"_s);
    // An ad-hoc seal has no team, which is reported as absent.
    EXPECT_EQ(teamIdentifier(url(adHoc)), std::nullopt);
}

TEST(AppManagement, APermissionErrorAnywhereInTheChainGoesToTheHelper)
{
    const QString folder = testRoot() + u"/Applications/Example.app"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    // Puts the code two levels below the outermost error, so a check of the top error alone would
    // miss it.
    const auto chain = [](int code) {
        return SystemError::wrapping(
            u"Couldn’t move the new version into place."_s, u"/a"_s,
            SystemError::wrapping(u"copy failed"_s, u"/b"_s, SystemError::posix(code, u"/c"_s)));
    };
    EXPECT_EQ(posixCodes(chain(EACCES)), QList<int>{EACCES});
    SystemError twoCodes = SystemError::posix(EXDEV, u"/a"_s);
    twoCodes.underlying = std::make_shared<const SystemError>(SystemError::posix(EPERM, u"/b"_s));
    // Codes are listed from the outside in, and a wrapped error adds its own after the outer one.
    EXPECT_EQ(posixCodes(twoCodes), (QList<int>{EXDEV, EPERM}));
    // Errors that carry no code add nothing to the list, not even a zero.
    EXPECT_EQ(posixCodes(SystemError::wrapping(u"no code"_s, u"/a"_s, SystemError{})), QList<int>{});

    // EACCES and EPERM are permission errors, which the helper may get past. A full disk, ENOSPC,
    // would stop the helper just the same, and an error without a code gives no reason to try it.
    const struct {
        SystemError error;
        bool helperMayPass;
    } cases[] = {
        {chain(EACCES), true},
        {chain(EPERM), true},
        {chain(ENOSPC), false},
        {SystemError::posix(EACCES, folder), true},
        {SystemError::wrapping(u"no code"_s, folder, SystemError{}), false},
    };
    for (const auto &c : cases) {
        // The answer has three outcomes: true or false for whether to try the helper, and a
        // failure when the move is blocked. A plain folder must give one of the first two.
        const auto answer = checkAppManagement(c.error, url(folder));
        ASSERT_TRUE(answer) << c.error.message().toStdString();
        EXPECT_EQ(answer.value(), c.helperMayPass) << c.error.message().toStdString();
    }

    // Comes after the table because the rows above need a folder that can still be changed.
    const ImmutableItem guard(folder);
    if (!guard.applied())
        GTEST_SKIP() << "this file system or user cannot mark a folder immutable";
    // The same error was answered with false above, so the failure now comes from the state of the
    // folder and not from the code.
    const auto blocked = checkAppManagement(chain(ENOSPC), url(folder));
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind, InstallFailure::Case::blockedByAppManagement);
}

TEST_F(Sealed, ASealCheckCancelledOrPastItsDeadlineFailsPromptly)
{
    const QString installed = bundle(u"Applications"_s);
    seal(installed, u"ABCDE12345"_s, maker);
    const QString whole = bundle(u"whole"_s, u"2.0"_s);
    seal(whole, u"ABCDE12345"_s, maker);
    // Minutes of reading, though it holds no data: the check must stop on its own.
    const QString huge = bundle(u"huge"_s, u"2.0"_s);
    seal(huge, u"ABCDE12345"_s, maker);
    QFile big(huge + u"/Contents/MacOS/big"_s);
    // Resizing gives the file a length of 64 GiB without writing data, so it takes hardly any disk
    // space. The long long literal is needed because 64 shifted by 30 does not fit a 32-bit int.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(64LL << 30));
    big.close();

    // Stopped before the check begins, so even a bundle that would pass must be refused.
    std::stop_source cancelledBefore;
    cancelledBefore.request_stop();
    std::stop_source cancelledDuring;
    const struct {
        const char *name;
        QString bundle;
        Deadline deadline;
        // Null where nothing is to be cancelled during the check.
        std::stop_source *cancelAfterAWhile;
    } cases[] = {
        {"a whole bundle, the install cancelled", whole,
         Deadline::after(sealCheckTimeLimit, cancelledBefore.get_token()), nullptr},
        {"a huge bundle past its time", huge, Deadline::after(200ms), nullptr},
        {"a huge bundle, the install cancelled meanwhile", huge,
         Deadline::after(sealCheckTimeLimit, cancelledDuring.get_token()), &cancelledDuring},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A jthread joins when it goes out of scope, also when an assertion leaves the test early,
        // so the row it refers to outlives it.
        std::jthread canceller([&c] {
            if (c.cancelAfterAWhile) {
                std::this_thread::sleep_for(200ms);
                c.cancelAfterAWhile->request_stop();
            }
        });
        const auto started = std::chrono::steady_clock::now();
        const Result<void, InstallFailure> checked = checkSignature(url(installed), url(c.bundle), c.deadline);
        // The stop or the time limit comes after about 200 ms, which leaves the check some 800 ms
        // to notice it. Reading the huge file to its end would take far longer.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
        ASSERT_FALSE(checked);
        // Being cancelled or out of time has no failure kind of its own here: a seal not checked
        // to the end counts as a bad signature.
        EXPECT_EQ(checked.error().kind, InstallFailure::Case::badSignature);
    }
}
