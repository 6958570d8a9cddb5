// How long the real program takes from its start to its main window listing the sample Mac's
// apps, against the same binary asked only its version: the floor of loading it and its
// libraries. Timed from outside, as a person watching the screen would; nothing inside the
// program knows it is timed. The window's contents are read over the accessibility bus, the way
// a screen reader reads them, to know that the apps are listed; but one reading takes hundreds of
// milliseconds while the program starts, far too coarse for the figure. So the heading's place on
// the screen, the same in every start of one build and home, is learnt first in starts that are
// not timed; in timed ones that rectangle of the screen is read every few milliseconds, and the
// start is timed by the first reading whose pixels equal (and stay equal to) what it shows once
// the accessibility reader confirms the heading.
// usage: run.sh BUILD [RUNS]   (run.sh sets up the display, the buses and the sample Mac)
#include "AccessibleTree.h"
#include "ScreenWatch.h"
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
#include <chrono>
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
// Between two readings of the window over the accessibility bus: they only confirm what the
// screen shows, so rarely, for answering them costs the program its main thread.
constexpr int pollMs = 100;
// Between two readings of the heading's place on the screen: the figure's resolution, give or
// take the time a reading takes.
constexpr std::chrono::microseconds grabEvery{2000};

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

using Clock = quillmoss::bench::ScreenWatch::Clock;

// The program started on `home` with its window on the sample Mac, output kept in the work
// folder; the moment it was asked to start.
Clock::time_point startProgram(QProcess &program, const Given &given, const QString &home)
{
    program.setProcessEnvironment(environmentFor(given, home));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(given.work + QStringLiteral("/program.log"), QIODevice::Append);
    const Clock::time_point began = Clock::now();
    program.start(given.program,
                  {QStringLiteral("--extra-ca"), given.extraCa, QStringLiteral("--services"), given.services});
    return began;
}

// Whether the running `program`'s window shows the apps listed within the limit, asked over the
// accessibility bus.
bool waitUntilListed(QProcess &program)
{
    if (!program.waitForStarted(10000))
        return false;
    quillmoss::bench::ShownNameProbe probe(long(program.processId()));
    return within(listedLimitMs, pollMs,
                  [&] { return program.state() == QProcess::Running && probe.shows(listedHeading, "heading"); });
}

void endProgram(QProcess &program)
{
    program.terminate();
    if (!program.waitForFinished(15000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

// Where the heading of the listed apps shows on the screen in a start on `home`, learnt in a start
// that is not timed; nothing when the window did not list the apps.
std::optional<ScreenRect> learnHeadingPlace(const Given &given, const QString &home)
{
    QProcess program;
    startProgram(program, given, home);
    std::optional<ScreenRect> place;
    if (waitUntilListed(program)) {
        const std::optional<AccessibleTree> tree = AccessibleTree::ofProcess(long(program.processId()));
        if (const std::optional<AccessibleItem> heading = tree ? tree->find(listedHeading, "heading") : std::nullopt)
            place = heading->extents;
    }
    endProgram(program);
    return place;
}

bool operator==(const ScreenRect &one, const ScreenRect &other)
{
    return one.x == other.x && one.y == other.y && one.width == other.width && one.height == other.height;
}

// One start of the program on `home`, ended when measured: the seconds until its window listed
// the apps, given only when the Apps page then counted every one.
struct Start {
    std::optional<double> listedAfter;
    // The seconds between the last reading of the heading's place that did not yet show it and
    // the first that did: it showed at some moment in between.
    double resolution = 0;
    // Why the start could not be timed, when it could not.
    std::string problem;
};

Start startOnce(const Given &given, const QString &home, const ScreenRect &headingPlace, XSession &x)
{
    Start start;
    quillmoss::bench::ScreenWatch watch(headingPlace, grabEvery);
    if (!watch.isUsable()) {
        start.problem = "could not open the display to read the screen";
        return start;
    }
    QProcess program;
    watch.start();
    const Clock::time_point began = startProgram(program, given, home);
    const bool listed = waitUntilListed(program);
    const std::vector<quillmoss::bench::ScreenWatch::Grab> grabs = watch.stop();
    if (!listed) {
        start.problem =
            "the window did not show \"" + listedHeading + "\" within " + std::to_string(listedLimitMs / 1000) + " s";
        endProgram(program);
        return start;
    }
    // The readings that end the run, all of them equal to the last, taken after the heading was
    // confirmed: the first of them is when the heading showed.
    size_t first = grabs.size() - 1;
    while (first > 0 && grabs[first - 1].read && grabs[first - 1].hash == grabs.back().hash)
        --first;
    // Off the clock: the heading must be where it was learnt, and the Apps page must count every
    // app the sample Mac has.
    std::optional<AccessibleTree> tree = AccessibleTree::ofProcess(long(program.processId()));
    const std::optional<AccessibleItem> heading = tree ? tree->find(listedHeading, "heading") : std::nullopt;
    if (!grabs.back().read) {
        start.problem = "could not read the heading's place on the screen";
    } else if (first == 0) {
        start.problem = "the heading's place looked the same before the program drew anything";
    } else if (!heading || !(heading->extents == headingPlace)) {
        start.problem = "the heading is not where the start that was not timed showed it";
    } else {
        start.listedAfter = std::chrono::duration<double>(grabs[first].answered - began).count();
        start.resolution = std::chrono::duration<double>(grabs[first].answered - grabs[first - 1].asked).count();
        const std::optional<AccessibleItem> apps = tree->find("Apps", "push button");
        bool countedEvery = false;
        if (apps) {
            x.click(apps->extents);
            countedEvery = within(10000, 100, [&] { return tree->find(everyAppCount, "label").has_value(); });
        }
        if (!countedEvery) {
            start.listedAfter.reset();
            start.problem = "the Apps page did not show \"" + everyAppCount + "\"";
        }
    }
    endProgram(program);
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

    // A home that has never run the program scans before it can list anything; a home it ran in
    // lists the last scan's apps at once. The heading may sit elsewhere in each: its place is
    // learnt for both, in a home of their own, in starts that are not timed.
    const QString learning = given.work + QStringLiteral("/home-learning");
    if (!makeHome(given, learning)) {
        std::fprintf(stderr, "could not make the program's home %s\n", qPrintable(learning));
        return 1;
    }
    ScreenRect places[2];
    for (ScreenRect &place : places) {
        const std::optional<ScreenRect> learnt = learnHeadingPlace(given, learning);
        if (!learnt || learnt->width <= 0 || learnt->height <= 0) {
            std::fprintf(stderr, "the window did not show \"%s\" in a start that was not timed\n",
                         listedHeading.c_str());
            return 1;
        }
        place = *learnt;
    }

    std::vector<double> floor, first, later;
    double resolution = 0;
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
        for (int kind = 0; kind < 2 && !failed; ++kind) {
            const Start start = startOnce(given, home, places[kind], x);
            if (!start.listedAfter) {
                std::fprintf(stderr, "run %d, %s start: %s\n", run + 1, kind == 0 ? "first" : "later",
                             start.problem.c_str());
                failed = true;
                break;
            }
            resolution = std::max(resolution, start.resolution);
            (kind == 0 ? first : later).push_back(*start.listedAfter);
        }
    }
    if (failed)
        return 1;

    const double floorMedian = median(floor);
    std::printf("StartupBench: %d runs; each start is seen at most %.1f ms after its window listed the apps\n", runs,
                resolution * 1e3);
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
