#include "records/AppRecord.h"
#include "records/StoreTool.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

const QUrl kDownload(u"https://example.com/Foo-2.0.zip"_s);
const QUrl kPage(u"https://example.com/releases/2.0"_s);

AvailableUpdate updateVia(UpdateSource via)
{
    AvailableUpdate u;
    u.shortVersion = u"2.0"_s;
    u.via = via;
    return u;
}

AppRecord recordWith(AvailableUpdate update, UpdateSource appSource = UpdateSource::sparkle)
{
    AppRecord record;
    record.app.bundleIdentifier = u"com.example.Foo"_s;
    record.app.name = u"Foo"_s;
    record.app.path = QUrl::fromLocalFile(test::systemRoot() + u"/Applications/Foo.app"_s);
    record.app.shortVersion = u"1.0"_s;
    record.app.source = appSource;
    record.update = std::move(update);
    return record;
}

AvailableUpdate storeUpdate(std::optional<bool> inPlace)
{
    AvailableUpdate u = updateVia(UpdateSource::macAppStore);
    u.appStoreID = 497799835;
    u.storeInPlace = inPlace;
    return u;
}

void writeExecutable(const QString &path, bool executable)
{
    ASSERT_TRUE(test::writeFile(path, "#!/bin/sh\n"));
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

} // namespace

TEST(UpdatePredicates, ManualDependsOnReasonDownloadAndSource)
{
    struct Case {
        const char *what;
        AvailableUpdate update;
        bool manual;
    };
    AvailableUpdate withReason = updateVia(UpdateSource::sparkle);
    withReason.manualReason = ManualReason::newMajorApp;
    withReason.downloadURL = kDownload;
    AvailableUpdate githubDownload = updateVia(UpdateSource::github);
    githubDownload.downloadURL = kDownload;
    AvailableUpdate caskToken = updateVia(UpdateSource::homebrew);
    caskToken.homebrewToken = u"foo"_s;
    const Case cases[] = {
        {"a reason wins over a download", withReason, true},
        {"github without download", updateVia(UpdateSource::github), true},
        {"github with download", githubDownload, false},
        {"homebrew without download or token", updateVia(UpdateSource::homebrew), true},
        {"homebrew with a cask token", caskToken, false},
        {"appcast without download", updateVia(UpdateSource::sparkle), false},
        {"store without download", updateVia(UpdateSource::macAppStore), false},
        {"self-updating without download", updateVia(UpdateSource::selfUpdating), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.update.isManual(), c.manual) << c.what;
}

TEST(UpdatePredicates, ManualLinkPrefersReleasePageOnlyForGitHub)
{
    for (UpdateSource via : {UpdateSource::github, UpdateSource::sparkle, UpdateSource::homebrew}) {
        AvailableUpdate u = updateVia(via);
        EXPECT_EQ(u.manualLink(), std::nullopt);
        u.downloadURL = kDownload;
        EXPECT_EQ(u.manualLink(), kDownload);
        u.releaseNotesURL = kPage;
        EXPECT_EQ(u.manualLink(), via == UpdateSource::github ? kPage : kDownload) << rawValue(via).toStdString();
        u.downloadURL.reset();
        EXPECT_EQ(u.manualLink(), kPage);
    }
}

TEST(UpdatePredicates, AsManualKeepsTheReleaseAndDropsTheInstall)
{
    AvailableUpdate u = updateVia(UpdateSource::homebrew);
    u.buildVersion = u"200"_s;
    u.downloadURL = kDownload;
    u.downloadSize = 100;
    u.edSignature = u"sig"_s;
    u.releaseNotesURL = kPage;
    u.releaseNotesHTML = u"<p>notes</p>"_s;
    u.publishedAt = Timestamp{735'000'000.5};
    u.isSecurityFix = true;
    u.minimumSystemVersion = u"13.0"_s;
    u.homebrewToken = u"foo"_s;
    u.storeURL = kPage;
    u.appStoreID = 1;
    u.storeInPlace = true;
    u.channel = u"beta"_s;
    u.deltaURL = kDownload;
    u.deltaSize = 10;
    u.deltaEdSignature = u"d"_s;
    u.sha512 = u"a"_s;
    u.sha256 = u"b"_s;
    u.tauriPublicKey = u"k"_s;
    u.tauriSignature = u"s"_s;
    u.tauriRequireSignedVersion = true;
    u.prerelease = true;
    u.caskInstaller = CaskInstaller::script;
    u.takesOverCopy = true;

    const QUrl link(u"https://example.com/download-page"_s);
    const AvailableUpdate manual = u.asManual(ManualReason::noDeveloperSignature, link);
    EXPECT_EQ(manual.shortVersion, u"2.0"_s);
    EXPECT_EQ(manual.buildVersion, u"200"_s);
    EXPECT_EQ(manual.publishedAt, u.publishedAt);
    EXPECT_TRUE(manual.isSecurityFix);
    EXPECT_EQ(manual.minimumSystemVersion, u"13.0"_s);
    EXPECT_EQ(manual.via, UpdateSource::homebrew);
    EXPECT_EQ(manual.channel, u"beta"_s);
    EXPECT_EQ(manual.prerelease, std::optional<bool>(true));
    EXPECT_EQ(manual.releaseNotesURL, link);
    EXPECT_EQ(manual.manualReason, ManualReason::noDeveloperSignature);
    EXPECT_FALSE(manual.downloadURL || manual.downloadSize || manual.edSignature || manual.releaseNotesHTML
                 || manual.homebrewToken || manual.storeURL || manual.appStoreID || manual.storeInPlace
                 || manual.deltaURL || manual.deltaSize || manual.deltaEdSignature || manual.sha512 || manual.sha256
                 || manual.tauriPublicKey || manual.tauriSignature || manual.tauriRequireSignedVersion
                 || manual.caskInstaller || manual.takesOverCopy);
    EXPECT_TRUE(manual.isManual());

    EXPECT_EQ(u.asManual(ManualReason::newMajorApp, std::nullopt).releaseNotesURL, std::nullopt);
}

TEST(UpdatePredicates, HomebrewOwnInstallerUpdateIsManual)
{
    const AvailableUpdate update = AvailableUpdate::homebrew(u"1.4,200"_s, kPage);
    EXPECT_EQ(update.shortVersion, u"1.4,200"_s);
    EXPECT_EQ(update.buildVersion, u"200"_s);
    EXPECT_EQ(update.releaseNotesURL, kPage);
    EXPECT_EQ(update.via, UpdateSource::homebrew);
    EXPECT_EQ(update.manualReason, ManualReason::ownInstaller);
    EXPECT_FALSE(update.isSecurityFix);
    EXPECT_FALSE(update.downloadURL || update.homebrewToken);
    EXPECT_TRUE(update.isManual());
    EXPECT_FALSE(recordWith(update).canUpdateInApp(true));

    const AvailableUpdate plain = AvailableUpdate::homebrew(u"1.4"_s, std::nullopt);
    EXPECT_EQ(plain.buildVersion, std::nullopt);
    EXPECT_EQ(plain.manualLink(), std::nullopt);
}

TEST(UpdatePredicates, CanUpdateInAppBySource)
{
    struct Case {
        const char *what;
        AvailableUpdate update;
        bool storeTool;
        bool expected;
    };
    auto with = [](AvailableUpdate u, auto change) {
        change(u);
        return u;
    };
    auto download = [](AvailableUpdate &u) { u.downloadURL = kDownload; };
    const Case cases[] = {
        {"appcast without download", updateVia(UpdateSource::sparkle), false, true},
        {"appcast with a manual reason",
         with(updateVia(UpdateSource::sparkle), [](AvailableUpdate &u) { u.manualReason = ManualReason::newMajorApp; }),
         true, false},
        {"cask token", with(updateVia(UpdateSource::homebrew), [](AvailableUpdate &u) { u.homebrewToken = u"f"_s; }),
         false, true},
        {"cask download", with(updateVia(UpdateSource::homebrew), download), false, true},
        {"cask with neither", updateVia(UpdateSource::homebrew), true, false},
        {"github download", with(updateVia(UpdateSource::github), download), false, true},
        {"github page only",
         with(updateVia(UpdateSource::github), [](AvailableUpdate &u) { u.releaseNotesURL = kPage; }), true, false},
        {"electron download", with(updateVia(UpdateSource::electronFeed), download), false, true},
        {"electron without download", updateVia(UpdateSource::electronFeed), true, false},
        {"tauri download", with(updateVia(UpdateSource::tauriFeed), download), false, true},
        {"tauri without download", updateVia(UpdateSource::tauriFeed), true, false},
        {"store in place with the tool", storeUpdate(true), true, true},
        {"store in place without the tool", storeUpdate(true), false, false},
        {"store not in place", storeUpdate(false), true, false},
        {"store, in place unknown", storeUpdate(std::nullopt), true, false},
        {"store without an id", with(storeUpdate(true), [](AvailableUpdate &u) { u.appStoreID.reset(); }), true, false},
        {"self-updating", with(updateVia(UpdateSource::selfUpdating), download), true, false},
        {"unknown", with(updateVia(UpdateSource::unknown), download), true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recordWith(c.update).canUpdateInApp(c.storeTool), c.expected) << c.what;

    AppRecord none = recordWith(updateVia(UpdateSource::sparkle));
    none.update.reset();
    EXPECT_FALSE(none.canUpdateInApp(true));
}

TEST(UpdatePredicates, SetappAppsAreNeverUpdatedInApp)
{
    AvailableUpdate appcast = updateVia(UpdateSource::sparkle);
    appcast.downloadURL = kDownload;

    AppRecord marked = recordWith(appcast);
    marked.app.updatedBy = u"Setapp"_s;
    AppRecord byIdentifier = recordWith(appcast);
    byIdentifier.app.bundleIdentifier = u"com.example.Foo-setapp"_s;
    AppRecord byLocation = recordWith(appcast);
    byLocation.app.path = QUrl::fromLocalFile(test::systemRoot() + u"/Applications/Setapp/Foo.app"_s);
    for (const AppRecord &record : {marked, byIdentifier, byLocation}) {
        EXPECT_FALSE(record.canUpdateInApp(true)) << record.app.path.toString().toStdString();
        EXPECT_FALSE(record.canUpdateInApp());
    }
    EXPECT_TRUE(recordWith(appcast).canUpdateInApp());
}

TEST(UpdatePredicates, OpensAppOnlyForSelfUpdatingOwnInstaller)
{
    AvailableUpdate own = updateVia(UpdateSource::homebrew);
    own.manualReason = ManualReason::ownInstaller;
    AvailableUpdate major = own;
    major.manualReason = ManualReason::newMajorApp;

    EXPECT_TRUE(recordWith(own, UpdateSource::selfUpdating).opensAppToUpdate());
    EXPECT_FALSE(recordWith(major, UpdateSource::selfUpdating).opensAppToUpdate());
    EXPECT_FALSE(recordWith(own, UpdateSource::homebrew).opensAppToUpdate());
    AppRecord noUpdate = recordWith(own, UpdateSource::selfUpdating);
    noUpdate.update.reset();
    EXPECT_FALSE(noUpdate.opensAppToUpdate());
}

TEST(StoreTool, FoundOnlyAsExecutableFileInTheEnclosingBundle)
{
    const QString apps = test::testRoot() + u"/Applications"_s;
    EXPECT_EQ(enclosingAppBundle(apps + u"/Quillmoss.app/Contents/MacOS"_s), apps + u"/Quillmoss.app"_s);
    EXPECT_EQ(enclosingAppBundle(apps + u"/Quillmoss.app/Contents"_s), apps + u"/Quillmoss.app"_s);
    EXPECT_EQ(enclosingAppBundle(apps + u"/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/"_s),
              apps + u"/Outer.app/Contents/Helpers/Inner.app"_s);
    EXPECT_EQ(enclosingAppBundle(apps + u"/Quillmoss.app/MacOS"_s), std::nullopt);
    EXPECT_EQ(enclosingAppBundle(u"/usr/bin"_s), std::nullopt);
    EXPECT_EQ(enclosingAppBundle(u"/.app/Contents"_s), std::nullopt);
    EXPECT_EQ(enclosingAppBundle(QString()), std::nullopt);

    const QString bundle = apps + u"/Quillmoss.app"_s;
    EXPECT_FALSE(bundleHasStoreTool(bundle));
    writeExecutable(bundle + u"/Contents/Resources/mas"_s, false);
    EXPECT_FALSE(bundleHasStoreTool(bundle));
    writeExecutable(bundle + u"/Contents/Resources/mas"_s, true);
    EXPECT_TRUE(bundleHasStoreTool(bundle));

    const QString folderBundle = apps + u"/Folder.app"_s;
    ASSERT_TRUE(QDir().mkpath(folderBundle + u"/Contents/Resources/mas"_s));
    EXPECT_FALSE(bundleHasStoreTool(folderBundle));
    EXPECT_FALSE(bundleHasStoreTool(QString()));
}

TEST(StoreTool, TestProgramIsNotInABundle)
{
    EXPECT_FALSE(hasStoreTool());
    EXPECT_EQ(hasStoreTool(), hasStoreTool());
}
