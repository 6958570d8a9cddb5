#include "app/AppWiring.h"

#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "support/InMemoryUserDefaults.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleMac.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

// The other updater's settings file in the sample Mac's home, in its old-style text form,
// reaches the model through the hooks the wiring fills, and a scan offers what it would change.
TEST(MacUpdaterOffer, AScanOffersTheOtherUpdatersChoicesForTheAppsFound)
{
    const std::optional<SampleMac> mac = SampleMac::write(testRoot() + u"/sample"_s);
    ASSERT_TRUE(mac);
    const QString apps = mac->systemRoot + u"/Applications"_s;
    const QString settings =
        u"{\n  IgnoreApps = ( Sketchpad );\n  IgnoreFolders = ( \""_s + apps
        + u"/Utilities\" );\n  IgnoreUpdates = {\n    \"com.example.mapmaker\" = \"4.0 (400)\";\n    \""_s + apps
        + u"/Notekeeper.app\" = ( \"2.0\", \"2.5\" );\n  };\n}\n"_s;
    ASSERT_TRUE(writeFile(mac->home + u"/Library/Preferences/com.corecode.MacUpdater.plist"_s, settings.toUtf8()));

    Platform platform = Platform::createDefault(SystemPaths(mac->systemRoot));
    platform.defaults = std::make_unique<InMemoryUserDefaults>();
    platform.network = NetworkPath::routeTable(platform.clock, testRoot() + u"/no-route"_s);
    RecordingNotificationCenter center;
    auto wiring = std::make_unique<AppWiring>(
        AppWiring::Setup{.home = mac->home, .services = {}, .notifications = &center}, std::move(platform));
    QCoro::waitFor(wiring->model().scan(true, false, false));

    MacUpdaterImport::Plan expected;
    expected.ignore = {u"com.example.sketchpad"_s, u"com.example.consoletool"_s};
    expected.skip = {{u"com.example.mapmaker"_s, u"4.0"_s}, {u"com.example.notekeeper"_s, u"2.5"_s}};
    EXPECT_EQ(wiring->model().macUpdaterOffer(), expected);

    // What the scan left running off the main thread answers before the wiring goes.
    for (int round = 0; round < 50; ++round) {
        QThreadPool::globalInstance()->waitForDone(100);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (QThreadPool::globalInstance()->activeThreadCount() == 0 && round >= 10)
            break;
    }
    wiring.reset();
}
