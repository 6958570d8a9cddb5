/*
 * Checks that the platform put together for the app and the one put together for tests are both
 * complete and tied to the right root, clock and settings stores. The default platform is tried
 * against files under the test's home and the live process table, the test platform against
 * in-memory stores and a fake clock. Both go through one shared list of services, so a new service
 * is covered only once it is added there.
 */
#include "platform/Platform.h"

#include "platform/PlistUserDefaults.h"
#include "platform/PropertyList.h"
#include "support/FakeClock.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;

namespace {

// A service left unset would end the program the first time it is asked for.
void expectEveryServiceSet(const Platform &platform)
{
    // The number in a failure message is the position in this list, counted from 0: service 6 is
    // swap.
    const bool set[] = {bool(platform.network), bool(platform.volumes),  bool(platform.runningApps),
                        bool(platform.windows), bool(platform.urls),     bool(platform.helperInstaller),
                        bool(platform.swap),    bool(platform.replacer), bool(platform.copier),
                        bool(platform.cloner),  bool(platform.sizes),    bool(platform.archiver)};
    for (std::size_t i = 0; i < std::size(set); ++i)
        EXPECT_TRUE(set[i]) << "service " << i;
}

} // namespace

TEST(Platform, DefaultPlatformKeepsSettingsInThePreferencesFolder)
{
    // The variable is gone again before the version is checked, so the platform must have read it
    // while it was being built. The missing third part counts as zero: "14.6" becomes 14.6.0.
    qputenv("QUILLMOSS_MACOS_VERSION", "14.6");
    Platform platform = Platform::createDefault();
    qunsetenv("QUILLMOSS_MACOS_VERSION");

    EXPECT_EQ(platform.paths.resolve("/Applications"), test::systemRoot() + "/Applications");
    EXPECT_EQ(platform.facts.macOSVersion(), (MacOSVersion{14, 6, 0}));
    // The addresses are compared because the platform must refer to the shared system clock
    // itself, not to a copy.
    EXPECT_EQ(&platform.clock, &Clock::system());

    ASSERT_TRUE(platform.defaults->setBool("automaticChecks", true));
    // The second store below reads the file, so the change has to be flushed first. Opening it by
    // folder and domain also pins down where the app's settings are kept.
    ASSERT_TRUE(platform.defaults->flush());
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

    expectEveryServiceSet(platform);
    // The running applications are read from the kernel's process table, which holds this test.
    const auto processes = platform.runningApps->processes().processes();
    ASSERT_TRUE(processes);
    EXPECT_TRUE(std::any_of(processes->begin(), processes->end(),
                            [](const ProcessExecutable &process) { return process.processIdentifier == ::getpid(); }));
}

TEST(Platform, DefaultPlatformLooksUnderTheGivenRoot)
{
    const QString root = test::testRoot() + "/mac";
    Platform platform = Platform::createDefault(SystemPaths(root));
    EXPECT_EQ(platform.paths.resolve("/Applications"), root + "/Applications");
    expectEveryServiceSet(platform);
}

TEST(Platform, TestPlatformUsesDoublesAndTheGivenClock)
{
    // The platform refers to this clock instead of copying it, as the address check shows, so the
    // clock is declared first and outlives it.
    test::FakeClock clock;
    Platform platform = test::makeTestPlatform(clock);
    EXPECT_EQ(&platform.clock, &clock);
    EXPECT_EQ(platform.clock.now(), clock.now());

    ASSERT_TRUE(platform.defaults->setInteger("checkInterval", 3600));
    EXPECT_EQ(platform.defaults->integerValue("checkInterval"), 3600);
    // A stored integer is no boolean, so this read finds nothing; the 3600 is not turned into
    // true.
    EXPECT_FALSE(platform.defaults->boolValue("checkInterval"));
    EXPECT_FALSE(platform.globalDefaults->setString("AppleLocale", "de_DE"));

    // No file is written by the in-memory stores.
    EXPECT_FALSE(QFileInfo::exists(platform.folders.preferences()));

    expectEveryServiceSet(platform);
    // The answer has to be an empty list, not a missing one, which would mean that the processes
    // could not be read.
    EXPECT_EQ(platform.runningApps->processes().processes(), QList<ProcessExecutable>());

    // The way domains are opened can be replaced, so a test can supply another app's settings
    // without a file. The store given here is read-only, which is why the removal below is refused
    // and the key stays.
    platform.openDomain = [](const QString &) {
        return std::make_unique<test::InMemoryUserDefaults>(PropertyValue::Dictionary{{"SUChannel", "beta"}},
                                                            UserDefaults::Access::ReadOnly);
    };
    const auto domain = platform.openDomain("com.example.app");
    EXPECT_EQ(domain->stringValue("SUChannel"), "beta");
    EXPECT_FALSE(domain->remove("SUChannel"));
    EXPECT_EQ(domain->keys(), QStringList{"SUChannel"});
}
