#pragma once

#include "AccessibleTree.h"
#include "DesktopPortal.h"
#include "ProgramUnderTest.h"
#include "Screens.h"
#include "TrayHost.h"
#include "XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The program as a user meets it on the sample Mac, one step after another on the same running
// program and home: each step stands on what the steps before it left. The steps are the tests
// of this one fixture, run in the order they are written.
namespace quillmoss::e2e {

// Whether `check` comes true within `ms`, asked every tenth of a second.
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

// What the run was given by run.sh: where the program is, the sample's feed authority and
// services, a work folder and where screenshots go.
struct Given {
    QString program = qEnvironmentVariable("E2E_PROGRAM");
    QString inspector = qEnvironmentVariable("E2E_INSPECTOR");
    QString extraCa = qEnvironmentVariable("E2E_EXTRA_CA");
    QString services = qEnvironmentVariable("E2E_SERVICES");
    QString work = qEnvironmentVariable("E2E_WORK");
    QString screens = qEnvironmentVariable("E2E_SCREENS");
    // The test-only German catalogue; steps that switch to it skip without it.
    QString catalogues = qEnvironmentVariable("E2E_CATALOGUES");

    bool isComplete() const
    {
        return !program.isEmpty() && !inspector.isEmpty() && !extraCa.isEmpty() && !services.isEmpty()
               && !work.isEmpty() && !screens.isEmpty();
    }
};

// Where an app keeps its data: its folder in the user's application data.
inline QString appDataFolder(const QString &bundleID)
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/" + bundleID;
}

// Every file below `folder`, by its path inside it, with its bytes.
inline QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator each(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (each.hasNext()) {
        const QString path = each.next();
        QFile file(path);
        files.insert(path.mid(folder.size() + 1), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

// The labels that follow the item named `name` in reading order, up to the next button: what
// a screen reader speaks for one list row.
inline std::vector<std::string> labelsAfter(const std::vector<AccessibleItem> &items, const std::string &name)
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
        trayHost = std::make_unique<TrayHost>();
        program = std::make_unique<ProgramUnderTest>(ProgramUnderTest::Setup{
            given.program, given.extraCa, given.services, given.work + "/program.log", given.catalogues});
    }

    static void TearDownTestSuite()
    {
        // Ended as the desktop ends it at logout, so the bus and the server go down on a
        // program that finished what it was writing.
        if (program) {
            program->terminate(15000);
            expectNoQmlWarnings();
        }
        program.reset();
        trayHost.reset();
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

    // A QML warning the step made fails it, though the step saw nothing amiss.
    static void expectNoQmlWarnings()
    {
        const QStringList warnings = program->takeQmlWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << "the program logged QML warnings:\n" << warnings.join(u'\n').toStdString();
    }

    void TearDown() override
    {
        if (program)
            expectNoQmlWarnings();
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

    // Keeps the window (the main one unless `place` finds another) as drawn in light and, with
    // the desktop turned dark, in dark; the desktop is light again afterwards.
    static void keepBothLooks(
        const std::string &name, const std::function<ScreenRect()> &place = [] { return windowPlace(); })
    {
        const QImage light = x->grab(place());
        const std::optional<QString> lightProblem =
            keepScreen(light, given.screens, QString::fromStdString(name + "-light"));
        EXPECT_FALSE(lightProblem) << lightProblem->toStdString();
        portal->preferDark(true);
        QImage dark;
        const bool darkened = within(10000, [&] {
            dark = x->grab(place());
            return meanLightness(dark) < meanLightness(light) - 40;
        });
        EXPECT_TRUE(darkened) << name << " did not turn dark with the desktop";
        const std::optional<QString> darkProblem =
            keepScreen(dark, given.screens, QString::fromStdString(name + "-dark"));
        EXPECT_FALSE(darkProblem) << darkProblem->toStdString();
        portal->preferDark(false);
        EXPECT_TRUE(within(10000, [&] { return meanLightness(x->grab(place())) > meanLightness(light) - 10; }))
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

    // The settings once they hold what `holds` looks for (or as they are after ten seconds): the
    // program writes its settings off its main thread, a moment after the window shows a change.
    template <typename Holds>
    static QString settingsOnDiskHolding(Holds holds)
    {
        QString settings;
        within(10000, [&] {
            settings = settingsOnDisk();
            return holds(settings);
        });
        return settings;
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

    // Opens the detail sheet of `name` from its row on the page shown, through the details button
    // the row shows under the pointer; true once the sheet shows.
    static bool openDetailsOf(const std::string &name)
    {
        std::optional<AccessibleItem> inRow;
        within(10000, [&] { return (inRow = shownInRowOf(name)).has_value(); });
        if (!inRow)
            return false;
        x->pointAt(inRow->extents);
        const std::optional<AccessibleItem> details = waitFor("View details for " + name, "push button", 10000);
        if (!details)
            return false;
        x->click(details->extents);
        return within(10000, [] { return detailsShow(); });
    }

    // Something on screen in the row of `name`: the last showing item before the row's details
    // button that comes after the previous row's.
    static std::optional<AccessibleItem> shownInRowOf(const std::string &name)
    {
        const std::string closing = "View details for " + name;
        std::optional<AccessibleItem> shown;
        for (const AccessibleItem &item : tree->items()) {
            if (item.name == closing)
                return shown;
            if (item.name.rfind("View details for ", 0) == 0)
                shown.reset();
            else if (item.showing && item.extents.width > 0)
                shown = item;
        }
        return std::nullopt;
    }

    // Whether a detail sheet shows: its action bar always has the ignore button, which the
    // Updates and History pages do not.
    static bool detailsShow()
    {
        return tree->find("Ignore", "push button") || tree->find("Stop ignoring", "push button");
    }

    // Opens `page` from the sidebar and waits for `shown` (of `role`) to show on it.
    static bool showPage(const std::string &page, const std::string &shown, const std::string &role)
    {
        const std::optional<AccessibleItem> button = tree->find(page, "push button");
        if (!button)
            return false;
        x->click(button->extents);
        return waitFor(shown, role, 15000).has_value();
    }

    // Closes the detail sheet with its close control; true once it is gone.
    static bool closeDetails()
    {
        const std::optional<AccessibleItem> close = tree->find("Close", "push button");
        if (!close)
            return false;
        x->click(close->extents);
        return within(10000, [] { return !detailsShow(); });
    }

    static inline Given given;
    static inline std::string unusable;
    static inline bool stepFailed = false;
    static inline std::unique_ptr<XSession> x;
    static inline std::unique_ptr<DesktopPortal> portal;
    static inline std::unique_ptr<TrayHost> trayHost;
    static inline std::unique_ptr<ProgramUnderTest> program;
    static inline std::optional<AccessibleTree> tree;
};

} // namespace quillmoss::e2e
