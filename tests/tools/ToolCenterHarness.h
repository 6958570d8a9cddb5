#pragma once

#include "platform/PropertyValue.h"
#include "platform/SystemPaths.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/FakeToolManagers.h"
#include "support/InMemoryUserDefaults.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"

#include <QStringList>

#include <initializer_list>

namespace quillmoss::test {

// "tools.enabled" holding these raw values.
inline PropertyValue::Dictionary enabledManagers(std::initializer_list<const char *> names)
{
    PropertyValue::Array array;
    for (const char *name : names)
        array.append(PropertyValue(QString::fromLatin1(name)));
    return {{QString::fromLatin1(ToolCenter::enabledKey), PropertyValue(array)}};
}

// A tool center over the stand-in managers of this test's system root: SHELL is their login
// shell, whose PATH holds them, and brew is where Homebrew installs it. The time-outs are
// shorter than the real ones, but long enough for a loaded machine; tests of a time-out set
// short ones.
struct ToolCenterHarness {
    static constexpr ToolTimeouts testTimeouts{.homebrew = 10, .npm = 10, .pnpm = 10, .uv = 10};

    explicit ToolCenterHarness(PropertyValue::Dictionary stored = {}, ToolTimeouts timeouts = testTimeouts)
        : defaults(std::move(stored))
        , center(shell, defaults, clock, SystemPaths(systemRoot()), timeouts)
    {}

    // Waits until no manager is being checked.
    ::testing::AssertionResult idle() const
    {
        return eventually([this] { return !center.isChecking(); });
    }

    FakeToolManagers managers{systemRoot()};
    ScopedEnv loginShell{"SHELL", managers.loginShell()};
    FakeClock clock;
    InMemoryUserDefaults defaults;
    ToolShell shell{SystemPaths(systemRoot())};
    ToolCenter center;
};

// Runs a task that answers nothing to its end, within a test's patience.
inline bool settled(QCoro::Task<void> task)
{
    auto finish = [](QCoro::Task<void> running) -> QCoro::Task<bool> {
        co_await running;
        co_return true;
    };
    return settleWithin(finish(std::move(task))).has_value();
}

inline QStringList namesOf(const QList<ToolUpdate> &rows)
{
    QStringList names;
    for (const ToolUpdate &row : rows)
        names.append(row.name);
    return names;
}

} // namespace quillmoss::test
