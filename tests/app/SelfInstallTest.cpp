/*
 * Tests the program's update of itself. The fixture builds signed bundles whose executable is a
 * shell script, publishes a zip and an appcast on its server, and acts on the offer through the
 * self-update window. A good release replaces the bundle and asks for a relaunch, an untrusted one
 * changes nothing, and a run without a bundle only saves the archive. The order is publish, build
 * the framework over an installed copy, then `takeOffer`. Relaunch requests are only recorded
 * here; the first test calls the real relaunch step itself.
 */
#include "app/SelfInstall.h"
#include "app/AppcastUpdateFramework.h"
#include "app/OwnBundle.h"

#include "DirectInstallFixture.h"
#include "SelfUpdateFeed.h"
#include "feeds/FeedSession.h"
#include "platform/SingleInstance.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/CodeSigner.h"
#include "support/Eventually.h"
#include "support/SampleAppcastUpdate.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString own = u"com.tidalsparrow.quillmoss"_s;

// The program's own bundle in a temporary folder, or its published update, through the window
// a user's check opens.
class SelfInstallTest : public DirectInstallFixture
{
protected:
    // The defaults describe a release that is accepted, so `publish({})` serves a good one and a
    // test spoils it by naming a single field.
    struct Release {
        QString team = QString::fromUtf16(DirectInstallFixture::team);
        // Signed by the program's key; false: by another key.
        bool goodSignature = true;
        // False leaves the signature out of the appcast altogether, and `goodSignature` then has
        // no effect.
        bool signature = true;
    };

    // Quillmoss.app of `version` in `folder`, sealed for `teamIdentifier`; its executable is a
    // script that notes in `marker` whether a single-instance lock is still held in `lockFolder`,
    // then makes `noted`.
    QString quillmoss(const QString &folder, const QString &version, const QString &teamIdentifier,
                      bool namesKey = true)
    {
        // `ls` fails when no lock file matches, which gives `free`. The marker is written before
        // `noted` is made, so a test that waits for `noted` can read a complete marker.
        const QByteArray script = "#!/bin/sh\nif ls " + QFile::encodeName(lockFolder)
                                  + "/*.lock >/dev/null 2>&1; "
                                    "then echo held >> "
                                  + QFile::encodeName(marker) + "; else echo free >> " + QFile::encodeName(marker)
                                  + "; fi\n: > " + QFile::encodeName(noted) + "\n";
        AppBundleBuilder builder(u"Quillmoss"_s);
        // The build number is the version without its dots: 1.5.2 becomes 152 and 1.5.3 becomes
        // 153, the number the appcast states.
        builder.identifier(own)
            .shortVersion(version)
            .version(QString(version).remove(u'.'))
            .executableBytes(script)
            .set(u"SUFeedURL"_s, PropertyValue(server.url(u"/quillmoss/appcast.xml"_s).toString()));
        if (namesKey)
            builder.set(u"SUPublicEDKey"_s, PropertyValue(edKey.publicKeyBase64()));
        // Signing comes after the build because the seal covers the finished contents. A property
        // set or a file changed after signing would break it.
        const QString bundle = builder.build(folder);
        const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, teamIdentifier);
        // An EXPECT and not an ASSERT, since a fatal assertion can't be used in a method that
        // returns a value.
        EXPECT_TRUE(key);
        EXPECT_TRUE(CodeSigner::sign(
            bundle, {own, teamIdentifier, u"Developer ID Application: Tidal Sparrow (%1)"_s.arg(teamIdentifier), true},
            trust, key.valueOr({})));
        return bundle;
    }
    // Serves 1.5.3 as `release` says and answers the zip's bytes.
    QByteArray publish(const Release &release)
    {
        // The counter gives each call its own folder and zip, `release/1` and `release/1.zip` for
        // the first, so several releases in one test don't build over each other.
        const QString bundle = quillmoss(testRoot() + u"/release/%1"_s.arg(++m_releases), u"1.5.3"_s, release.team);
        const QString zip = testRoot() + u"/release/%1.zip"_s.arg(m_releases);
        EXPECT_TRUE(ArchiveBuilder().tree(bundle, u"Quillmoss.app"_s).write(zip, ArchiveBuilder::Format::zip));
        // One read supplies the bytes that are served, signed, measured and returned, so all four
        // agree.
        const QByteArray bytes = readFile(zip);
        const QUrl download = serve(u"/quillmoss/Quillmoss-1.5.3.zip"_s, bytes);
        // Signs the same bytes as `edKey` would, so the key is the only difference from a good
        // release.
        const SigningKey stranger;
        const SigningKey &signer = release.goodSignature ? edKey : stranger;
        std::optional<QString> signature;
        if (release.signature)
            signature = QString::fromLatin1(signer.sign(bytes).toBase64());
        // The addresses are the same for each call, so the latest release is the one the next
        // check is offered. Tests with several releases publish each just before its check.
        serve(u"/quillmoss/appcast.xml"_s, quillmossAppcast(u"1.5.3"_s, u"153"_s, download, signature, bytes.size()));
        return bytes;
    }
    std::unique_ptr<AppcastUpdateFramework> framework(OwnBundle running)
    {
        // The callbacks hold the fixture, so the framework must not be used after it. A relaunch
        // request only adds the bundle's path to `relaunched`.
        return std::make_unique<AppcastUpdateFramework>(
            AppcastUpdateFramework::Services{session, facts, defaults, clock, [this] { return services(); }, downloads,
                                             [this](QString bundle) { relaunched.append(bundle); }},
            std::move(running));
    }
    // A user's check, and the window's action on the update it offers; answers the window.
    SelfUpdateWindow &takeOffer(AppcastUpdateFramework &updates)
    {
        SelfUpdateWindow &window = updates.window();
        updates.checkForUpdates();
        EXPECT_TRUE(eventually([&] { return window.state() == SelfUpdateWindow::State::offering; }))
            << window.message().toStdString();
        window.act();
        // Waits for either end state, so a refusal returns as soon as it is known; the caller
        // asserts which one it expects.
        EXPECT_TRUE(eventually(
            [&] {
                return window.state() == SelfUpdateWindow::State::finished
                       || window.state() == SelfUpdateWindow::State::failed;
            },
            120s));
        return window;
    }
    static QString versionOf(const QString &bundle)
    {
        return OwnBundle::find(bundle + u"/Contents/MacOS"_s).string(u"CFBundleShortVersionString"_s).value_or(u""_s);
    }

    FeedSession session{*client, facts};
    QString downloads = testHome() + u"/Downloads"_s;
    // Only a path until the first test creates the folder. The script gets it written in when the
    // bundle is built, so changing it later wouldn't reach that bundle.
    QString lockFolder = testRoot() + u"/run"_s;
    QString marker = testRoot() + u"/started.txt"_s;
    QString noted = testRoot() + u"/noted"_s;
    QStringList relaunched;

private:
    int m_releases = 0;
};

} // namespace

TEST_F(SelfInstallTest, TheOfferedReleaseReplacesTheRunningBundleThenItStartsOnceTheLockIsGone)
{
    publish({});
    const QString bundle = quillmoss(testRoot() + u"/own"_s, u"1.5.2"_s, QString::fromUtf16(team));
    const auto updates = framework(OwnBundle::find(bundle + u"/Contents/MacOS"_s));
    SelfUpdateWindow &window = takeOffer(*updates);
    ASSERT_EQ(window.state(), SelfUpdateWindow::State::finished) << window.message().toStdString();
    EXPECT_EQ(window.actionTitle(), u"Install and Relaunch"_s);
    EXPECT_EQ(versionOf(bundle), u"1.5.3"_s);
    // The seal check takes no argument and works on the fixture's `app`, so the path has to be set
    // first.
    app.path = QUrl::fromLocalFile(bundle);
    EXPECT_TRUE(installedSealValid());
    ASSERT_EQ(relaunched, QStringList{bundle});
    EXPECT_TRUE(updates->canCheck());

    // The program's exit step: the new copy starts only after the lock is let go.
    ASSERT_TRUE(QDir().mkpath(lockFolder));
    auto instance = std::make_unique<SingleInstance>(u"quillmoss"_s, lockFolder);
    // The lock must really be held at this point, or a `free` marker would prove nothing about the
    // relaunch.
    ASSERT_EQ(instance->claim(), SingleInstance::Role::first);
    const std::unique_ptr<RunningApps> running = RunningApps::processTable();
    // The instance is moved in, so the relaunch step owns the lock and can let it go before it
    // starts the bundle. No value in the answer means no error.
    EXPECT_EQ(SelfInstall::relaunch(std::move(instance), *running, bundle), std::nullopt);
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(noted); }));
    // The whole file is compared: `held` would mean the copy started too early, and a second line
    // that it started twice.
    EXPECT_EQ(readFile(marker), "free\n");
}

TEST_F(SelfInstallTest, AnUntrustedReleaseLeavesTheBundleAsItWasAndStartsNothing)
{
    // Each row spoils one thing and names part of the message expected for it. The first three
    // alter the release; the last publishes a good release but leaves the key out of the installed
    // copy, which reads the same to the user as a missing signature.
    const struct {
        const char *name;
        Release release;
        bool ownKey;
        QString reason;
    } cases[] = {
        {"bad signature", {.goodSignature = false}, true, u"didn’t match the developer’s signature"_s},
        {"no signature", {.signature = false}, true, u"isn’t signed by the developer"_s},
        {"another team's seal", {.team = u"ZZZZZ99999"_s}, true, u"not the developer of the installed copy"_s},
        {"no key of its own", {}, false, u"isn’t signed by the developer"_s},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.release);
        // Each case gets a fresh installed copy, `own-1` to `own-4`, so no case starts from what
        // another left behind.
        const QString bundle =
            quillmoss(testRoot() + u"/own-%1"_s.arg(++n), u"1.5.2"_s, QString::fromUtf16(team), c.ownKey);
        const auto updates = framework(OwnBundle::find(bundle + u"/Contents/MacOS"_s));
        const SelfUpdateWindow &window = takeOffer(*updates);
        EXPECT_EQ(window.state(), SelfUpdateWindow::State::failed);
        EXPECT_TRUE(window.message().contains(c.reason)) << window.message().toStdString();
        EXPECT_EQ(versionOf(bundle), u"1.5.2"_s);
        app.path = QUrl::fromLocalFile(bundle);
        EXPECT_TRUE(installedSealValid());
    }
    // Checked once after the loop, because the list and the marker gather over the cases: a single
    // relaunch in one of them would show here.
    EXPECT_TRUE(relaunched.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(SelfInstallTest, FromTheBuildTreeOnlyAVerifiedDownloadReachesDownloads)
{
    // The three inserts replace what the build put there, so the version is older than the
    // published 1.5.3 and the feed and key are the fixture's.
    PropertyValue::Dictionary info = OwnBundle::builtInfo();
    info.insert(u"CFBundleShortVersionString"_s, PropertyValue(u"1.5.2"_s));
    info.insert(u"SUFeedURL"_s, PropertyValue(server.url(u"/quillmoss/appcast.xml"_s).toString()));
    info.insert(u"SUPublicEDKey"_s, PropertyValue(edKey.publicKeyBase64()));

    // The bad release goes first, while the downloads folder can still be expected to be empty.
    publish({.goodSignature = false});
    // No bundle path is given, only its properties, so there is nothing on disk to replace and the
    // offer can end only in a saved file.
    const auto refusing = framework({std::nullopt, info});
    SelfUpdateWindow &refused = takeOffer(*refusing);
    EXPECT_EQ(refused.state(), SelfUpdateWindow::State::failed);
    // Hidden entries are listed too, so a partial file left under a dot name would also fail the
    // test.
    EXPECT_TRUE(QDir(downloads).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    const QByteArray bytes = publish({});
    const auto updates = framework({std::nullopt, info});
    SelfUpdateWindow &window = takeOffer(*updates);
    ASSERT_EQ(window.state(), SelfUpdateWindow::State::finished) << window.message().toStdString();
    EXPECT_EQ(window.actionTitle(), u"Download"_s);
    const QStringList saved = QDir(downloads).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The file's name is left open, but there must be exactly one entry, and its bytes must be
    // those published.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(readFile(downloads + u'/' + saved.first()), bytes);
    EXPECT_TRUE(window.message().contains(downloads + u'/' + saved.first()));
    EXPECT_TRUE(relaunched.isEmpty());
}
