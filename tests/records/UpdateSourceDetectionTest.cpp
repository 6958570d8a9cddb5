#include "records/UpdateSourceDetection.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/SampleMac.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using test::AppBundleBuilder;

namespace {

const QString appcastFramework = u"Contents/Frameworks/Sparkle.framework"_s;

struct SourceCase {
    const char *label;
    PropertyValue::Dictionary extraInfo;
    QStringList files;
    QStringList folders;
    std::optional<QUrl> feed;
    UpdateSource expected;
};

} // namespace

TEST(UpdateSourceDetection, FirstMatchingMarkerDecides)
{
    const QUrl feed(u"https://a.example/appcast.xml"_s);
    const PropertyValue any(u"x"_s);
    const SourceCase cases[] = {
        {"store receipt outranks framework and feed",
         {{u"SUFeedURL"_s, any}},
         {u"Contents/_MASReceipt/receipt"_s},
         {appcastFramework},
         feed,
         UpdateSource::macAppStore},
        {"wrapped store metadata",
         {},
         {u"Wrapper/iTunesMetadata.plist"_s},
         {},
         std::nullopt,
         UpdateSource::macAppStore},
        {"store receipt outranks updater keys",
         {{u"KSProductID"_s, any}},
         {u"Contents/_MASReceipt/receipt"_s},
         {},
         std::nullopt,
         UpdateSource::macAppStore},
        {"own updater outranks framework",
         {},
         {u"Contents/MacOS/Foo Updater"_s},
         {appcastFramework},
         feed,
         UpdateSource::selfUpdating},
        {"framework's own helper is no updater",
         {},
         {u"Contents/MacOS/Foo SPARKLE Update Agent"_s},
         {appcastFramework},
         std::nullopt,
         UpdateSource::sparkle},
        {"upper-case updater name",
         {},
         {u"Contents/Library/LoginItems/AUTOUPDATE.app"_s},
         {},
         std::nullopt,
         UpdateSource::selfUpdating},
        {"hidden helper counts", {}, {u"Contents/Helpers/.updater"_s}, {}, std::nullopt, UpdateSource::selfUpdating},
        {"launch service",
         {},
         {u"Contents/Library/LaunchServices/com.example.foo.update-helper"_s},
         {},
         std::nullopt,
         UpdateSource::selfUpdating},
        {"registration product key",
         {{u"KSProductID"_s, PropertyValue(3)}},
         {},
         {},
         std::nullopt,
         UpdateSource::selfUpdating},
        {"registration URL key", {{u"KSUpdateURL"_s, any}}, {}, {}, std::nullopt, UpdateSource::selfUpdating},
        {"privileged updater",
         {{u"SMPrivilegedExecutables"_s, PropertyValue(PropertyValue::Dictionary{{u"com.example.UpdateTool"_s, any}})}},
         {},
         {},
         std::nullopt,
         UpdateSource::selfUpdating},
        {"privileged helper of another kind",
         {{u"SMPrivilegedExecutables"_s, PropertyValue(PropertyValue::Dictionary{{u"com.example.Helper"_s, any}})}},
         {},
         {},
         std::nullopt,
         UpdateSource::unknown},
        {"privileged list of the wrong kind",
         {{u"SMPrivilegedExecutables"_s, PropertyValue(u"Updater"_s)}},
         {},
         {},
         std::nullopt,
         UpdateSource::unknown},
        {"feed alone", {}, {}, {}, feed, UpdateSource::sparkle},
        {"embedded framework", {}, {}, {appcastFramework}, std::nullopt, UpdateSource::sparkle},
        {"public key alone", {{u"SUPublicEDKey"_s, PropertyValue(1)}}, {}, {}, std::nullopt, UpdateSource::sparkle},
        {"verify key alone",
         {{u"SUVerifyUpdateBeforeExtraction"_s, PropertyValue(true)}},
         {},
         {},
         std::nullopt,
         UpdateSource::sparkle},
        {"framework named after it",
         {},
         {},
         {u"Contents/Frameworks/FooSparkleKit.framework"_s},
         std::nullopt,
         UpdateSource::sparkle},
        {"nested in Frameworks",
         {},
         {},
         {u"Contents/Frameworks/Kit.framework/Frameworks/Sparkle.framework"_s},
         std::nullopt,
         UpdateSource::sparkle},
        {"nested in Versions/Current",
         {},
         {},
         {u"Contents/Frameworks/Kit.framework/Versions/Current/Frameworks/Sparkle.framework"_s},
         std::nullopt,
         UpdateSource::sparkle},
        {"nested in Versions/A",
         {},
         {},
         {u"Contents/Frameworks/Kit.framework/Versions/A/Frameworks/Sparkle.framework"_s},
         std::nullopt,
         UpdateSource::sparkle},
        {"nested only in Versions/B",
         {},
         {},
         {u"Contents/Frameworks/Kit.framework/Versions/B/Frameworks/Sparkle.framework"_s},
         std::nullopt,
         UpdateSource::unknown},
        {"nested in a non-framework",
         {},
         {},
         {u"Contents/Frameworks/Kit.bundle/Frameworks/Sparkle.framework"_s},
         std::nullopt,
         UpdateSource::unknown},
        {"lower-case framework name is another framework",
         {},
         {},
         {u"Contents/Frameworks/sparkle.framework"_s},
         std::nullopt,
         UpdateSource::unknown},
        {"squirrel", {}, {}, {u"Contents/Frameworks/Squirrel.framework"_s}, std::nullopt, UpdateSource::selfUpdating},
        {"electron alone",
         {},
         {},
         {u"Contents/Frameworks/Electron Framework.framework"_s},
         std::nullopt,
         UpdateSource::selfUpdating},
        {"no marker", {}, {u"Contents/Resources/app-update.yml"_s}, {}, std::nullopt, UpdateSource::unknown},
        {"frameworks folder is a file", {}, {u"Contents/Frameworks"_s}, {}, std::nullopt, UpdateSource::unknown},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SourceCase &c = cases[i];
        // The default executable is named after the bundle, so the name must not speak of updating.
        AppBundleBuilder builder(u"Case%1"_s.arg(i));
        for (auto entry = c.extraInfo.cbegin(); entry != c.extraInfo.cend(); ++entry)
            builder.set(entry.key(), entry.value());
        const QString bundle = builder.build(test::testRoot());
        for (const QString &file : c.files)
            ASSERT_TRUE(test::writeBundleFile(bundle, file)) << c.label;
        for (const QString &folder : c.folders)
            ASSERT_TRUE(test::makeBundleFolder(bundle, folder)) << c.label;
        auto info = *PropertyList::readFile(bundle + u"/Contents/Info.plist"_s)->asDictionary();
        const UpdateSource source = AppScanner::detectSource(QUrl::fromLocalFile(bundle), c.feed, info);
        EXPECT_EQ(rawValue(source), rawValue(c.expected)) << c.label;
    }
}

TEST(UpdateSourceDetection, FeedFromTheAppsPreferencesMakesItAnAppcastApp)
{
    const QString bundle = AppBundleBuilder(u"Plain"_s).build(test::systemRoot() + u"/Applications"_s);
    const DomainOpener opener = [](const QString &) {
        return std::make_unique<test::InMemoryUserDefaults>(
            PropertyValue::Dictionary{{u"SUFeedURL"_s, PropertyValue(u"https://p.example/c.xml"_s)}},
            UserDefaults::Access::ReadOnly);
    };
    const AppScanner::Scanner scanner(SystemPaths(test::systemRoot()), test::testHome(), opener);
    EXPECT_EQ(scanner.readApp(QUrl::fromLocalFile(bundle), true)->source, UpdateSource::sparkle);
    EXPECT_EQ(scanner.readApp(QUrl::fromLocalFile(bundle), false)->source, UpdateSource::unknown);
}

TEST(UpdateSourceDetection, LinksCountAsWhatTheyLeadTo)
{
    const struct {
        const char *label;
        // Made outside the bundle, then linked into it: {path outside, link inside the bundle}.
        QStringList outsideFolders;
        QList<std::pair<QString, QString>> links;
        UpdateSource expected;
    } cases[] = {
        {"frameworks folder is a link",
         {u"fw/Sparkle.framework"_s},
         {{u"fw"_s, u"Contents/Frameworks"_s}},
         UpdateSource::sparkle},
        {"nested framework behind a link",
         {u"kit/Versions/A/Frameworks/Sparkle.framework"_s},
         {{u"kit"_s, u"Contents/Frameworks/Kit.framework"_s}},
         UpdateSource::sparkle},
        {"linked electron framework",
         {u"electron"_s},
         {{u"electron"_s, u"Contents/Frameworks/Electron Framework.framework"_s}},
         UpdateSource::selfUpdating},
        {"dangling squirrel link",
         {},
         {{u"nowhere"_s, u"Contents/Frameworks/Squirrel.framework"_s}},
         UpdateSource::unknown},
        {"dangling link named after the appcast framework",
         {},
         {{u"nowhere"_s, u"Contents/Frameworks/Sparkle.framework"_s}},
         UpdateSource::sparkle},
        {"updater in a linked helpers folder",
         {u"helpers/Foo Updater"_s},
         {{u"helpers"_s, u"Contents/Helpers"_s}},
         UpdateSource::selfUpdating},
        {"login item behind a linked library",
         {u"library/LoginItems/AutoUpdate.app"_s},
         {{u"library"_s, u"Contents/Library"_s}},
         UpdateSource::selfUpdating},
        {"receipt folder is a link",
         {u"receipt/receipt"_s},
         {{u"receipt"_s, u"Contents/_MASReceipt"_s}},
         UpdateSource::macAppStore},
        {"dangling receipt link", {}, {{u"nowhere"_s, u"Contents/_MASReceipt/receipt"_s}}, UpdateSource::unknown},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const QString outside = test::testRoot() + u"/outside%1/"_s.arg(i);
        const QString bundle = AppBundleBuilder(u"Linked%1"_s.arg(i)).build(test::testRoot());
        for (const QString &folder : c.outsideFolders)
            ASSERT_TRUE(QDir().mkpath(outside + folder)) << c.label;
        for (const auto &[target, link] : c.links) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(bundle + u'/' + link).path())) << c.label;
            ASSERT_TRUE(QFile::link(outside + target, bundle + u'/' + link)) << c.label;
        }
        auto info = *PropertyList::readFile(bundle + u"/Contents/Info.plist"_s)->asDictionary();
        const UpdateSource source = AppScanner::detectSource(QUrl::fromLocalFile(bundle), std::nullopt, info);
        EXPECT_EQ(rawValue(source), rawValue(c.expected)) << c.label;
    }
}
