#include "AccessibleTree.h"
#include "DesktopPortal.h"
#include "ProgramUnderTest.h"
#include "Screens.h"
#include "XSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

// The program as a user meets it on the sample Mac, one step after another on the same running
// program and home: each step stands on what the steps before it left.
namespace quillmoss::e2e {
namespace {

template <typename Check>
bool within(int ms, Check check)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (check())
            return true;
        if (timer.elapsed() > ms)
            return false;
        // The desktop portal answers the program from this thread's loop.
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
}

double meanLightness(const QImage &image)
{
    if (image.isNull())
        return 0;
    const QImage small = image.scaled(64, 64);
    double sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x)
            sum += qGray(small.pixel(x, y));
    }
    return sum / (small.width() * small.height());
}

// What the run was given by run.sh: where the program is, the sample's feed authority and
// services, a work folder and where screenshots go.
struct Given {
    QString program = qEnvironmentVariable("E2E_PROGRAM");
    QString inspector = qEnvironmentVariable("E2E_INSPECTOR");
    QString extraCa = qEnvironmentVariable("E2E_EXTRA_CA");
    QString services = qEnvironmentVariable("E2E_SERVICES");
    QString work = qEnvironmentVariable("E2E_WORK");
    QString screens = qEnvironmentVariable("E2E_SCREENS");

    bool isComplete() const
    {
        return !program.isEmpty() && !inspector.isEmpty() && !extraCa.isEmpty() && !services.isEmpty()
               && !work.isEmpty() && !screens.isEmpty();
    }
};

class Scenario : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!given.isComplete()) {
            unusable = "run through tests/e2e/run.sh, which sets up the display, the bus and the sample Mac";
            return;
        }
        if (!AccessibleTree::connect()) {
            unusable = "no accessibility bus on this session (at-spi2-core, which scripts/setup installs)";
            return;
        }
        x = std::make_unique<XSession>();
        if (!x->isUsable()) {
            unusable = x->problem().toStdString();
            return;
        }
        portal = std::make_unique<DesktopPortal>();
        program = std::make_unique<ProgramUnderTest>(
            ProgramUnderTest::Setup{given.program, given.extraCa, given.services, given.work + "/program.log"});
    }

    static void TearDownTestSuite()
    {
        // Ended as the desktop ends it at logout, so the bus and the server go down on a
        // program that finished what it was writing.
        if (program)
            program->terminate(15000);
        program.reset();
        portal.reset();
        x.reset();
    }

    void SetUp() override
    {
        if (!unusable.empty())
            GTEST_SKIP() << unusable;
        if (stepFailed)
            GTEST_SKIP() << "an earlier step failed; this one stands on it";
    }

    void TearDown() override
    {
        if (HasFailure()) {
            stepFailed = true;
            if (tree)
                std::cerr << "--- what the program showed:\n" << tree->dump();
            if (program)
                std::cerr << "--- the program said:\n" << program->logTail().toStdString() << '\n';
        }
    }

    // Waits for the program's accessible application to register, then for `name` to show.
    static std::optional<AccessibleItem> waitFor(const std::string &name, const std::string &role = {}, int ms = 30000)
    {
        std::optional<AccessibleItem> found;
        within(ms, [&] {
            if (!tree)
                tree = AccessibleTree::ofProcess(program->pid());
            return tree && (found = tree->find(name, role)).has_value();
        });
        return found;
    }

    // The program's main window on screen.
    static ScreenRect windowPlace()
    {
        for (const AccessibleItem &item : tree->items()) {
            if (item.depth == 1 && item.role == "frame" && item.showing)
                return item.extents;
        }
        return {};
    }

    // Keeps the window as drawn in light and, with the desktop turned dark, in dark; the
    // desktop is light again afterwards.
    static void keepBothLooks(const std::string &name)
    {
        const QImage light = x->grab(windowPlace());
        const std::optional<QString> lightProblem =
            keepScreen(light, given.screens, QString::fromStdString(name + "-light"));
        EXPECT_FALSE(lightProblem) << lightProblem->toStdString();
        portal->preferDark(true);
        QImage dark;
        const bool darkened = within(10000, [&] {
            dark = x->grab(windowPlace());
            return meanLightness(dark) < meanLightness(light) - 40;
        });
        EXPECT_TRUE(darkened) << name << " did not turn dark with the desktop";
        const std::optional<QString> darkProblem =
            keepScreen(dark, given.screens, QString::fromStdString(name + "-dark"));
        EXPECT_FALSE(darkProblem) << darkProblem->toStdString();
        portal->preferDark(false);
        EXPECT_TRUE(within(10000, [&] { return meanLightness(x->grab(windowPlace())) > meanLightness(light) - 10; }))
            << name << " did not turn light again";
    }

    // The program's settings as a property list, read with the inspector.
    static QString settingsOnDisk()
    {
        const QString file = given.work + "/settings.plist";
        QProcess::execute(given.inspector, {"defaults", "export", "com.tidalsparrow.quillmoss", file});
        QFile plist(file);
        return plist.open(QIODevice::ReadOnly) ? QString::fromUtf8(plist.readAll()) : QString();
    }

    static QString notekeeperBundle()
    {
        return qEnvironmentVariable("QUILLMOSS_SYSTEM_ROOT") + "/Applications/Notekeeper.app";
    }

    // The short version the bundle's Info.plist gives, empty when unreadable.
    static QString notekeeperVersion()
    {
        QFile info(notekeeperBundle() + "/Contents/Info.plist");
        if (!info.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression version("<key>CFBundleShortVersionString</key>\\s*<string>([^<]*)</string>");
        return version.match(QString::fromUtf8(info.readAll())).captured(1);
    }

    // What the inspector finds of the bundle's seal against the sample's trust store.
    static QJsonObject sealOf(const QString &bundle)
    {
        QProcess check;
        check.start(given.inspector,
                    {"seal", "check", "--trust-store", qEnvironmentVariable("QUILLMOSS_TRUST_STORE"), bundle});
        if (!check.waitForFinished(30000))
            return {};
        return QJsonDocument::fromJson(check.readAllStandardOutput()).object();
    }

    static inline Given given;
    static inline std::string unusable;
    static inline bool stepFailed = false;
    static inline std::unique_ptr<XSession> x;
    static inline std::unique_ptr<DesktopPortal> portal;
    static inline std::unique_ptr<ProgramUnderTest> program;
    static inline std::optional<AccessibleTree> tree;
};

// An update the sample's feed server offers, one of each kind of source, as its row shows it.
struct PendingRow {
    const char *name;
    const char *installed;
    const char *offered;
    const char *source;
};

constexpr PendingRow pendingRows[] = {
    {"Notekeeper", "1.0", "2.1", "an appcast"},     {"Mapmaker", "3.1", "3.3", "an appcast, downloaded by hand"},
    {"Storewriter", "7.1", "7.2", "the App Store"}, {"Slate", "0.8.2", "0.9.0", "an Electron feed"},
    {"Tauripad", "2.0.1", "2.1.0", "a Tauri feed"}, {"Chatter", "1.42.0", "1.43.0", "GitHub releases"},
    {"Sketchpad", "5.0", "5.2", "Homebrew"},
};

// The accessible objects of one app's row: everything after the previous row's details button
// up to and including this row's ("View details for <name>"), as the list reads them out.
std::vector<AccessibleItem> rowOf(const std::vector<AccessibleItem> &items, const std::string &name)
{
    const std::string closing = "View details for " + name;
    std::vector<AccessibleItem> row;
    for (const AccessibleItem &item : items) {
        const bool closesAnother = item.name.rfind("View details for ", 0) == 0 && item.name != closing;
        if (closesAnother) {
            row.clear();
            continue;
        }
        row.push_back(item);
        if (item.name == closing)
            return row;
    }
    return {};
}

bool showsLabel(const std::vector<AccessibleItem> &row, const std::string &text)
{
    return std::any_of(row.begin(), row.end(),
                       [&](const AccessibleItem &item) { return item.showing && item.name == text; });
}

TEST_F(Scenario, FirstStartOnboardsAndTheLaunchScanListsEveryKindOfSource)
{
    ASSERT_TRUE(portal->isServing()) << "the run's desktop portal could not take its name on the session bus";
    ASSERT_TRUE(program->start()) << program->logTail().toStdString();

    // A home that never ran the program opens on the first-run page, whatever the scan finds.
    const std::optional<AccessibleItem> proceed = waitFor("Continue", "push button", 60000);
    ASSERT_TRUE(proceed) << "no first-run page with its Continue button";
    for (const char *permission : {"Open App Management", "Open Notification Settings"})
        EXPECT_TRUE(tree->find(permission, "push button")) << permission;
    EXPECT_FALSE(tree->find("Updates", "push button")) << "the main window's pages show behind the first-run page";
    EXPECT_EQ(settingsOnDisk().indexOf("hasCompletedOnboarding"), -1) << "onboarding counted as done before Continue";
    keepBothLooks("onboarding");

    x->click(proceed->extents);
    ASSERT_TRUE(waitFor("7 apps can update.", "heading", 90000)) << "the launch scan's result did not show";
    EXPECT_FALSE(tree->find("Continue", "push button"));
    EXPECT_TRUE(tree->find("Update 6", "push button")) << "the six updates that need no download by hand";

    const std::vector<AccessibleItem> items = tree->items();
    for (const PendingRow &pending : pendingRows) {
        SCOPED_TRACE(std::string(pending.name) + " through " + pending.source);
        const std::vector<AccessibleItem> row = rowOf(items, pending.name);
        ASSERT_FALSE(row.empty()) << "no row";
        EXPECT_TRUE(showsLabel(row, pending.installed)) << "installed version " << pending.installed;
        EXPECT_TRUE(showsLabel(row, pending.offered)) << "offered version " << pending.offered;
    }

    const QString settings = settingsOnDisk();
    EXPECT_NE(settings.indexOf(QRegularExpression("<key>hasCompletedOnboarding</key>\\s*<true/>")), -1)
        << settings.toStdString();
    keepBothLooks("updates");
}

// The labels that follow the item named `name` in reading order, up to the next button: what
// a screen reader speaks for one list row.
std::vector<std::string> labelsAfter(const std::vector<AccessibleItem> &items, const std::string &name)
{
    std::vector<std::string> labels;
    auto item = std::find_if(items.begin(), items.end(),
                             [&](const AccessibleItem &each) { return each.showing && each.name == name; });
    if (item == items.end())
        return labels;
    for (++item; item != items.end() && item->role != "push button"; ++item) {
        if (item->showing)
            labels.push_back(item->name);
    }
    return labels;
}

TEST_F(Scenario, UpdateAllInstallsTheAppcastReleaseRecordsItVerifiedAndCountsIt)
{
    const std::optional<AccessibleItem> updateAll = tree->find("Update 6", "push button");
    ASSERT_TRUE(updateAll);
    x->click(updateAll->extents);

    // Only the appcast app's release is served; the others fail to download and stay listed.
    ASSERT_TRUE(waitFor("Finished updating 1 apps.", "label", 120000)) << "no notice counting the one update";
    EXPECT_TRUE(tree->find("6 apps can update.", "heading"));
    EXPECT_TRUE(rowOf(tree->items(), "Notekeeper").empty()) << "the updated app is still listed";

    EXPECT_EQ(notekeeperVersion(), "2.1");
    const QJsonObject seal = sealOf(notekeeperBundle());
    EXPECT_EQ(seal.value("status").toInt(-1), 0) << "the installed copy's seal does not hold";
    EXPECT_EQ(seal.value("identifier").toString(), "com.example.notekeeper");
    EXPECT_EQ(seal.value("team").toString(), "SMPL123456");
    keepBothLooks("updates-after-update");

    QFile historyFile(qEnvironmentVariable("XDG_DATA_HOME") + "/Quillmoss/history.json");
    ASSERT_TRUE(historyFile.open(QIODevice::ReadOnly)) << "no history on disk";
    const QByteArray history = historyFile.readAll();
    const QJsonArray entries = QJsonDocument::fromJson(history).array();
    const auto recorded = std::find_if(entries.begin(), entries.end(), [](const QJsonValue &entry) {
        return entry["itemID"].toString() == "com.example.notekeeper"
               && entry["outcome"].toObject().contains("updated");
    });
    ASSERT_NE(recorded, entries.end()) << history.toStdString();
    const QJsonObject updated = recorded->toObject();
    EXPECT_EQ(updated["from"].toString(), "1.0");
    EXPECT_EQ(updated["to"].toString(), "2.1");
    EXPECT_TRUE(updated["verification"].isObject()) << "recorded without its verification";

    const std::optional<AccessibleItem> historyPage = tree->find("History", "push button");
    ASSERT_TRUE(historyPage);
    x->click(historyPage->extents);
    ASSERT_TRUE(waitFor("What changed, and when.", "heading", 10000));
    ASSERT_TRUE(waitFor("Notekeeper", "push button", 10000)) << "no history entry for the update";
    const std::vector<std::string> entry = labelsAfter(tree->items(), "Notekeeper");
    for (const char *shown : {"Updated from 1.0 to 2.1", "Verified update"})
        EXPECT_NE(std::find(entry.begin(), entry.end(), shown), entry.end()) << shown;
    keepBothLooks("history");
}

TEST_F(Scenario, TheDetailSheetRollsBackToTheKeptVersionPausesItAndUndoes)
{
    // From the History page the last step left open.
    const std::optional<AccessibleItem> entry = tree->find("Notekeeper", "push button");
    ASSERT_TRUE(entry);
    x->click(entry->extents);
    const std::optional<AccessibleItem> rollBack = waitFor("Roll back", "push button", 10000);
    ASSERT_TRUE(rollBack) << "the detail sheet offers no rollback to the kept version";
    x->click(rollBack->extents);
    std::vector<AccessibleItem> both;
    ASSERT_TRUE(within(10000, [&] {
        both = tree->findAll([](const AccessibleItem &item) { return item.name == "Roll back"; });
        return both.size() == 2;
    })) << "no alert asking to roll back";
    EXPECT_TRUE(tree->find("Cancel", "push button"));
    // The alert's button comes after the sheet's in reading order.
    x->click(both.back().extents);

    ASSERT_TRUE(waitFor("Rolled back Notekeeper to 1.0. Automatic updates paused.", "label", 60000));
    EXPECT_EQ(notekeeperVersion(), "1.0");
    EXPECT_EQ(sealOf(notekeeperBundle()).value("status").toInt(-1), 0) << "the kept copy came back broken";
    EXPECT_TRUE(settingsOnDisk().contains(
        QRegularExpression("<key>rollbackHeld</key>\\s*<array>\\s*<string>com.example.notekeeper</string>")))
        << "automatic updates were not paused for it";
    keepBothLooks("rolled-back");

    const std::optional<AccessibleItem> undo = tree->find("Undo", "push button");
    ASSERT_TRUE(undo) << "the notice offers no undo";
    x->click(undo->extents);
    EXPECT_TRUE(within(60000, [] { return notekeeperVersion() == "2.1"; }))
        << "undo left " << notekeeperVersion().toStdString();
    EXPECT_EQ(sealOf(notekeeperBundle()).value("status").toInt(-1), 0);
}

} // namespace
} // namespace quillmoss::e2e
