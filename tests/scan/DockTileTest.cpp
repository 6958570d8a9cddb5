#include "scan/DockTile.h"
#include "platform/LauncherBadge.h"
#include "support/LauncherEntryListener.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quillmoss::test {
namespace {

TEST(DockTile, TellsTheLauncherOnlyWhatChanged)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    LauncherEntryListener listener(QDBusConnection::sessionBus().baseService());
    const auto badge = LauncherBadge::launcherEntry();
    DockTile tile(*badge);

    struct Step {
        int waiting;
        std::optional<double> progress;
        // What the launcher hears: count (absent: hidden) and progress (absent: hidden);
        // nothing at all when `heard` is false.
        bool heard;
        std::optional<qint64> count;
        std::optional<double> shownProgress;
    };
    const std::vector<Step> steps = {
        {3, std::nullopt, true, 3, std::nullopt},
        {3, std::nullopt, false, {}, {}},
        {0, std::nullopt, true, std::nullopt, std::nullopt},
        {1, std::nullopt, true, 1, std::nullopt},
        {1, 0.4, true, 1, 0.4},
        {1, 0.4, false, {}, {}},
        {1, 0.5, true, 1, 0.5},
        {1, 1.7, true, 1, 1.0},
        {1, -0.2, true, 1, 0.0},
        {1234, std::nullopt, true, 1234, std::nullopt},
        {-1, std::nullopt, true, std::nullopt, std::nullopt},
    };
    std::vector<Step> expected;
    for (const Step &step : steps) {
        tile.update(step.waiting, step.progress);
        if (step.heard)
            expected.push_back(step);
    }
    // One sender's signals arrive in order, so once the last is heard every earlier one is.
    const auto heardCount = [&] { return static_cast<std::size_t>(listener.updates.size()); };
    ASSERT_TRUE(waitUntil([&] { return heardCount() >= expected.size(); }));
    ASSERT_EQ(heardCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &heard = listener.updates[qsizetype(i)];
        const QVariantMap &p = heard.properties;
        EXPECT_EQ(heard.appUri, QStringLiteral("application://quillmoss.desktop"));
        EXPECT_EQ(p.value(QStringLiteral("count-visible")).toBool(), expected[i].count.has_value());
        EXPECT_EQ(p.value(QStringLiteral("count")).toLongLong(), expected[i].count.value_or(0));
        EXPECT_EQ(p.value(QStringLiteral("progress-visible")).toBool(), expected[i].shownProgress.has_value());
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("progress")).toDouble(), expected[i].shownProgress.value_or(0));
    }
}

} // namespace
} // namespace quillmoss::test
