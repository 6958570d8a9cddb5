// How long the real program takes from its start to its main window listing the sample Mac's
// apps, against the same binary asked only its version: the floor of loading it and its
// libraries. Timed from outside, as a person watching the screen would: the window's contents
// are read over the accessibility bus, the way a screen reader reads them; nothing inside the
// program knows it is timed.
// usage: run.sh BUILD [RUNS]   (run.sh sets up the display, the buses and the sample Mac)
#include "AccessibleTree.h"
#include "ShownNameProbe.h"
#include "XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace quillmoss::e2e;

namespace {

// What the sample Mac's window shows once its apps are listed: the Updates page, where the
// window opens, heads the pending ones; the Apps page counts them all.
const std::string listedHeading = "7 apps can update.";
const std::string everyAppCount = "24 apps";
// A start that has not listed the apps by then is a failure, not a slow start.
constexpr int listedLimitMs = 120000;
// Between two readings of the window: often enough for a fine figure, rarely enough that
// answering the reader costs the program little of its main thread.
constexpr int pollMs = 25;

struct Given {
    QString program = qEnvironmentVariable("STARTUP_PROGRAM");
    QString inspector = qEnvironmentVariable("STARTUP_INSPECTOR");
    QString extraCa = qEnvironmentVariable("STARTUP_EXTRA_CA");
    QString services = qEnvironmentVariable("STARTUP_SERVICES");
    QString userHome = qEnvironmentVariable("STARTUP_USER_HOME");
    QString work = qEnvironmentVariable("STARTUP_WORK");

    bool isComplete() const
    {
        return !program.isEmpty() && !inspector.isEmpty() && !extraCa.isEmpty() && !services.isEmpty()
               && !userHome.isEmpty() && !work.isEmpty();
    }
};

// The environment the program runs in with `home` as its own folders (settings, data, caches,
// runtime) and the sample's user folder as the home it scans.
QProcessEnvironment environmentFor(const Given &given, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), given.userHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // Qt's bridge to the accessibility bus otherwise waits for a screen reader to say it runs.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

// A home that has not run the program, whose settings say onboarding was done: the program
// opens on its main window, as for anyone past the first run.
bool makeHome(const Given &given, const QString &home)
{
    for (const char *folder : {"config", "data", "cache", "runtime"}) {
        if (!QDir().mkpath(home + u'/' + QLatin1StringView(folder)))
            return false;
    }
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString plist = home + QStringLiteral("/onboarded.plist");
    QFile file(plist);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>hasCompletedOnboarding</key><true/>
  <key>appManagementAcknowledged</key><true/>
  <key>completedOnboardingVersion</key><integer>1</integer>
  <key>whatsNewSeenVersion</key><string>1.5.2</string>
</dict>
</plist>
)");
    file.close();
    QProcess import;
    import.setProcessEnvironment(environmentFor(given, home));
    import.start(given.inspector, {QStringLiteral("defaults"), QStringLiteral("import"),
                                   QStringLiteral("com.tidalsparrow.quillmoss"), plist});
    return import.waitForFinished(30000) && import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
}

// Seconds the program takes to print its version and end; nothing when it fails to.
std::optional<double> versionRun(const Given &given, const QString &home)
{
    QProcess program;
    program.setProcessEnvironment(environmentFor(given, home));
    QElapsedTimer clock;
    clock.start();
    program.start(given.program, {QStringLiteral("--version")});
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0
        || !program.readAllStandardOutput().startsWith("Quillmoss "))
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e9;
}

// Whether `check` comes true within `ms`, asked every `everyMs`.
template <typename Check>
bool within(int ms, int everyMs, Check check)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (check())
            return true;
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(everyMs);
    }
}

// One start of the program on `home`, ended when measured: the seconds until its window listed
// the apps, and whether the Apps page then counted every one.
struct Start {
    std::optional<double> listedAfter;
    bool countedEvery = false;
    // How long the reading that saw the apps listed took: they may have shown up to this much
    // (and one pause between readings) before it.
    double lastReading = 0;
};

Start startOnce(const Given &given, const QString &home, XSession &x)
{
    Start start;
    QProcess program;
    program.setProcessEnvironment(environmentFor(given, home));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(given.work + QStringLiteral("/program.log"), QIODevice::Append);
    QElapsedTimer clock;
    clock.start();
    program.start(given.program,
                  {QStringLiteral("--extra-ca"), given.extraCa, QStringLiteral("--services"), given.services});
    const bool running = program.waitForStarted(10000);
    quillmoss::bench::ShownNameProbe probe(long(program.processId()));
    const bool listed = running && within(listedLimitMs, pollMs, [&] {
                            if (program.state() != QProcess::Running)
                                return false;
                            QElapsedTimer reading;
                            reading.start();
                            const bool shown = probe.shows(listedHeading, "heading");
                            start.lastReading = double(reading.elapsed()) / 1e3;
                            return shown;
                        });
    if (listed) {
        start.listedAfter = double(clock.nsecsElapsed()) / 1e9;
        // Off the clock: the Apps page must count every app the sample Mac has.
        std::optional<AccessibleTree> tree = AccessibleTree::ofProcess(long(program.processId()));
        if (const std::optional<AccessibleItem> apps = tree ? tree->find("Apps", "push button") : std::nullopt) {
            x.click(apps->extents);
            start.countedEvery = within(10000, 100, [&] { return tree->find(everyAppCount, "label").has_value(); });
        }
    }
    program.terminate();
    if (!program.waitForFinished(15000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string listed(const std::vector<double> &values)
{
    std::string text;
    for (double value : values) {
        if (!text.empty())
            text += ' ';
        text += QString::number(value, 'f', 3).toStdString();
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const Given given;
    if (!given.isComplete()) {
        std::fprintf(stderr,
                     "run through bench/startup/run.sh, which sets up the display, the buses and the sample Mac\n");
        return 2;
    }
    if (!AccessibleTree::connect()) {
        std::fprintf(stderr, "no accessibility bus on this session (at-spi2-core, which scripts/setup installs)\n");
        return 2;
    }
    XSession x;
    if (!x.isUsable()) {
        std::fprintf(stderr, "%s\n", qPrintable(x.problem()));
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    std::vector<double> floor, first, later;
    double uncertainty = 0;
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        const QString home = given.work + QStringLiteral("/home-%1").arg(run);
        if (!makeHome(given, home)) {
            std::fprintf(stderr, "could not make the program's home %s\n", qPrintable(home));
            return 1;
        }
        if (const std::optional<double> seconds = versionRun(given, home))
            floor.push_back(*seconds);
        else
            failed = true;
        // A home that has never run it scans before it can list anything; a home it ran in
        // lists the last scan's apps at once.
        for (std::vector<double> *figures : {&first, &later}) {
            const Start start = startOnce(given, home, x);
            uncertainty = std::max(uncertainty, start.lastReading + pollMs / 1e3);
            if (!start.listedAfter) {
                std::fprintf(stderr, "run %d: the window did not show \"%s\" within %d s\n", run + 1,
                             listedHeading.c_str(), listedLimitMs / 1000);
                failed = true;
                break;
            }
            if (!start.countedEvery) {
                std::fprintf(stderr, "run %d: the Apps page did not show \"%s\"\n", run + 1, everyAppCount.c_str());
                failed = true;
                break;
            }
            figures->push_back(*start.listedAfter);
        }
    }
    if (failed)
        return 1;

    const double floorMedian = median(floor);
    std::printf("StartupBench: %d runs; each start is seen at most %.0f ms after its window listed the apps\n", runs,
                uncertainty * 1e3);
    std::printf("  --version (the floor)            median %7.3f s   [%s]\n", floorMedian, listed(floor).c_str());
    const struct {
        const char *what;
        const std::vector<double> &figures;
    } starts[] = {{"first start, scanning      ", first}, {"later start, last scan kept", later}};
    for (const auto &start : starts) {
        const double value = median(start.figures);
        std::printf("  %s      median %7.3f s   %6.1fx the floor   [%s]\n", start.what, value, value / floorMedian,
                    listed(start.figures).c_str());
    }
    return 0;
}
