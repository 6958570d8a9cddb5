#include "platform/NetworkPath.h"
#include "platform/NetworkUp.h"
#include "platform/RouteTable.h"
#include "support/FakeClock.h"
#include "support/FakeNetworkPath.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

const QByteArray routeHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const QByteArray defaultRoute = "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
const QByteArray localRoute = "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void writeRoutes(const QString &path, const QByteArray &routes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(routeHeader + routes);
}

TEST(RouteTable, OnlyAnUpRouteToEverywhereIsADefaultRoute)
{
    struct Case {
        QByteArray routes;
        bool expected;
    };
    const Case cases[] = {
        {defaultRoute, true},
        {localRoute + defaultRoute, true},
        {localRoute, false},
        // Flags without "up".
        {"eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false},
        // A route to 0.0.0.0 with a mask is no default route.
        {"eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t000000FF\t0\t0\t0\n", false},
        {"eth0\t00000000\tgarbage\n", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasDefaultRoute(routeHeader + c.routes), c.expected) << c.routes.constData();
    // The header line is never a route, whatever it holds.
    EXPECT_FALSE(hasDefaultRoute(defaultRoute));
    EXPECT_FALSE(readDefaultRoute(testRoot() + QStringLiteral("/missing")));
}

TEST(RouteTablePath, ReportsThePathAfterStartingAndThenOnlyItsChanges)
{
    FakeClock clock;
    const QString file = testRoot() + QStringLiteral("/route");
    writeRoutes(file, defaultRoute);
    const auto path = NetworkPath::routeTable(clock, file);
    std::vector<NetworkPath::Report> reports;
    auto monitor = path->monitor([&](NetworkPath::Report report) { reports.push_back(report); });
    EXPECT_TRUE(reports.empty()) << "no report inside monitor()";
    settle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (NetworkPath::Report{true, false, false}));

    clock.advance(5s);
    settle();
    EXPECT_EQ(reports.size(), 1u);

    writeRoutes(file, localRoute);
    clock.advance(4s);
    settle();
    EXPECT_EQ(reports.size(), 1u);
    clock.advance(1s);
    settle();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[1].satisfied);

    QFile::remove(file);
    clock.advance(5s);
    settle();
    EXPECT_EQ(reports.size(), 2u) << "a missing table is as unsatisfied as before";

    monitor.reset();
    writeRoutes(file, defaultRoute);
    clock.advance(5s);
    settle();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST(SparkleInstallIsUp, AnswersBySatisfiedReportFirstReportOrDeadline)
{
    struct Event {
        std::chrono::milliseconds at;
        // A report with this "satisfied", or a cancellation when absent.
        std::optional<bool> satisfied;
    };
    struct Case {
        const char *name;
        std::chrono::milliseconds waitingUpTo;
        std::vector<Event> events;
        bool answer;
        std::chrono::milliseconds answeredAt;
    };
    const Case cases[] = {
        {"satisfied at once", 10s, {{0ms, true}}, true, 0ms},
        {"satisfied later", 10s, {{0ms, false}, {4s, true}}, true, 4s},
        {"never satisfied", 10s, {{0ms, false}, {3s, false}}, false, 10s},
        {"first report answers", 0ms, {{0ms, false}}, false, 0ms},
        {"first report satisfied", -1s, {{1s, true}}, true, 1s},
        {"no report at all", 0ms, {}, false, 2s},
        {"short waits last two seconds", 500ms, {{0ms, false}}, false, 2s},
        {"cancelled", 10s, {{0ms, false}, {1s, std::nullopt}}, false, 1s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        FakeNetworkPath path;
        CancelSource cancel;
        auto task = SparkleInstall::isUp(path, clock, c.waitingUpTo, cancel.get_token());
        std::chrono::milliseconds now{0};
        auto moveTo = [&](std::chrono::milliseconds at) {
            clock.advance(at - now);
            now = at;
            settle();
        };
        for (const Event &event : c.events) {
            moveTo(event.at);
            if (event.satisfied)
                path.report({*event.satisfied, false, false});
            else
                cancel.request_stop();
            settle();
            if (event.at < c.answeredAt) {
                EXPECT_FALSE(task.isReady()) << "at " << event.at.count() << " ms";
            }
        }
        if (c.answeredAt > now + 100ms) {
            moveTo(c.answeredAt - 100ms);
            EXPECT_FALSE(task.isReady());
        }
        moveTo(std::max(now, c.answeredAt));
        ASSERT_TRUE(task.isReady());
        EXPECT_EQ(QCoro::waitFor(task), c.answer);
        EXPECT_EQ(path.monitorsMade(), 1);
        EXPECT_EQ(path.liveMonitors(), 0) << "the path is no longer followed";
    }

    FakeClock clock;
    FakeNetworkPath path;
    CancelSource cancelled;
    cancelled.request_stop();
    EXPECT_FALSE(QCoro::waitFor(SparkleInstall::isUp(path, clock, 10s, cancelled.get_token())));
}

TEST(NetworkPathSystem, GivesAFirstReportOnThisMachine)
{
    const auto path = NetworkPath::system(Clock::system());
    int reports = 0;
    const auto monitor = path->monitor([&](NetworkPath::Report report) {
        ++reports;
        EXPECT_FALSE(report.constrained);
    });
    for (int i = 0; i < 50 && reports == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(reports, 1);
}

} // namespace
} // namespace quillmoss::test
