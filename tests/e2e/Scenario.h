#pragma once

#include "AccessibleTree.h"
#include "DesktopPortal.h"
#include "ProgramUnderTest.h"
#include "Screens.h"
#include "XSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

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

} // namespace quillmoss::e2e
