#include "app/OtherRunningApps.h"

#include "support/FakeProcessTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// A process table as read: the test says which applications it lists.
class ListedApps final : public RunningApps
{
public:
    QList<RunningApplication> listed;
    mutable FakeProcessTable table;

    bool isRunning(const QString &bundleIdentifier) const override
    {
        return listed.isEmpty() || std::any_of(listed.begin(), listed.end(), [&](const RunningApplication &a) {
                   return a.bundleIdentifier == bundleIdentifier;
               });
    }
    QList<RunningApplication> runningApplications() const override { return listed; }
    std::optional<QString> openApplication(const QString &) override { return std::nullopt; }
    ProcessTable &processes() const override { return table; }
};

RunningApplication running(pid_t pid, const QString &identifier)
{
    RunningApplication application;
    application.processIdentifier = pid;
    application.bundleIdentifier = identifier;
    return application;
}

} // namespace

TEST(OtherRunningApps, ThisProcessIsNeverAmongThem)
{
    ListedApps apps;
    const OtherRunningApps others(apps);
    const QString own = u"com.tidalsparrow.quillmoss"_s;

    apps.listed = {running(::getpid(), own), running(::getpid() + 100000, u"com.example.other"_s)};
    ASSERT_EQ(others.runningApplications().size(), 1);
    EXPECT_EQ(others.runningApplications().first().bundleIdentifier, u"com.example.other"_s);
    EXPECT_FALSE(others.isRunning(own));
    EXPECT_TRUE(others.isRunning(u"com.example.other"_s));

    // A second copy of the program is another process: it still counts.
    apps.listed.append(running(::getpid() + 100001, own));
    EXPECT_TRUE(others.isRunning(own));

    // A table that cannot be read counts everything as running, as the table itself does.
    apps.listed.clear();
    EXPECT_TRUE(others.isRunning(own));
}
