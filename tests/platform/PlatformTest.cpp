#include "platform/Platform.h"

#include "platform/PlistUserDefaults.h"
#include "platform/PropertyList.h"
#include "support/FakeClock.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(Platform, DefaultPlatformKeepsSettingsInThePreferencesFolder)
{
    qputenv("QUILLMOSS_MACOS_VERSION", "14.6");
    Platform platform = Platform::createDefault();
    qunsetenv("QUILLMOSS_MACOS_VERSION");

    EXPECT_EQ(platform.paths.resolve("/Applications"), test::systemRoot() + "/Applications");
    EXPECT_EQ(platform.facts.macOSVersion(), (MacOSVersion{14, 6, 0}));
    EXPECT_EQ(&platform.clock, &Clock::system());

    ASSERT_TRUE(platform.defaults->setBool("automaticChecks", true));
    const QString folder = platform.folders.preferences();
    EXPECT_EQ(folder, test::testHome() + "/.config/Quillmoss/Preferences");
    EXPECT_EQ(PlistUserDefaults::open(folder, "com.tidalsparrow.quillmoss")->boolValue("automaticChecks"), true);

    EXPECT_TRUE(platform.globalDefaults->isReadOnly());

    const QByteArray other = *PropertyList::write(PropertyValue::Dictionary{{"SUFeedURL", "https://example.com/f"}},
                                                  PropertyList::Format::Binary);
    QFile file(folder + "/com.example.app.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(other);
    file.close();
    const auto domain = platform.openDomain("com.example.app");
    ASSERT_TRUE(domain);
    EXPECT_EQ(domain->stringValue("SUFeedURL"), "https://example.com/f");
    EXPECT_TRUE(domain->isReadOnly());

    // A domain name from outside data that is no file name still opens, as an empty store.
    const auto hostile = platform.openDomain("../com.tidalsparrow.quillmoss");
    ASSERT_TRUE(hostile);
    EXPECT_TRUE(hostile->keys().isEmpty());
    EXPECT_FALSE(hostile->setBool("automaticChecks", false));
}

TEST(Platform, TestPlatformUsesDoublesAndTheGivenClock)
{
    test::FakeClock clock;
    Platform platform = test::makeTestPlatform(clock);
    EXPECT_EQ(&platform.clock, &clock);
    EXPECT_EQ(platform.clock.now(), clock.now());

    ASSERT_TRUE(platform.defaults->setInteger("checkInterval", 3600));
    EXPECT_EQ(platform.defaults->integerValue("checkInterval"), 3600);
    EXPECT_FALSE(platform.defaults->boolValue("checkInterval"));
    EXPECT_FALSE(platform.globalDefaults->setString("AppleLocale", "de_DE"));

    // No file is written by the in-memory stores.
    EXPECT_FALSE(QFileInfo::exists(platform.folders.preferences()));

    platform.openDomain = [](const QString &) {
        return std::make_unique<test::InMemoryUserDefaults>(PropertyValue::Dictionary{{"SUChannel", "beta"}},
                                                            UserDefaults::Access::ReadOnly);
    };
    const auto domain = platform.openDomain("com.example.app");
    EXPECT_EQ(domain->stringValue("SUChannel"), "beta");
    EXPECT_FALSE(domain->remove("SUChannel"));
    EXPECT_EQ(domain->keys(), QStringList{"SUChannel"});
}
