#pragma once

#include "history/HistoryStore.h"
#include "platform/PropertyValue.h"
#include "platform/SystemPaths.h"
#include "platform/UserFolders.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/FakeToolManagers.h"
#include "support/InMemoryUserDefaults.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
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
// shell, whose PATH holds them, and brew is where Homebrew installs it. The history is a real
// store in the test's own folders. The time-outs of the checks are shorter than the real ones,
// but long enough for a loaded machine; tests of a time-out set short ones.
struct ToolCenterHarness {
    static constexpr ToolTimeouts testTimeouts{.homebrew = 10, .npm = 10, .pnpm = 10, .uv = 10};

    explicit ToolCenterHarness(PropertyValue::Dictionary stored = {}, ToolTimeouts timeouts = testTimeouts)
        : defaults(std::move(stored))
        , center(shell, defaults, clock, history, SystemPaths(systemRoot()), timeouts)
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
    UserFolders folders;
    HistoryStore history{folders, defaults, clock};
    ToolCenter center;
};

// Runs a task that answers nothing to its end, within a test's patience.
inline bool settled(QCoro::Task<void> task, std::chrono::milliseconds limit = patience)
{
    auto finish = [](QCoro::Task<void> running) -> QCoro::Task<bool> {
        co_await running;
        co_return true;
    };
    return settleWithin(finish(std::move(task)), limit).has_value();
}

// A row of an outdated formula, package or uv tool.
inline ToolUpdate toolRow(ToolManagerID manager, const char *name, const char *installed, const char *latest)
{
    ToolUpdate row;
    row.manager = manager;
    row.name = QString::fromUtf8(name);
    row.installed = QString::fromUtf8(installed);
    row.latest = QString::fromUtf8(latest);
    return row;
}

// A row of an outdated command-line cask.
inline ToolUpdate caskRow(const char *name, const char *fullToken, bool autoUpdates, const char *installed,
                          const char *latest)
{
    ToolUpdate row = toolRow(ToolManagerID::homebrew, name, installed, latest);
    row.cask = ToolUpdate::CaskTarget{QString::fromUtf8(fullToken), autoUpdates};
    return row;
}

// A file of the test's own for a stand-in to print.
inline QString printedFile(const char *name, const QByteArray &bytes)
{
    const QString path = testRoot() + QStringLiteral("/printed/") + QString::fromLatin1(name);
    writeFile(path, bytes);
    return path;
}

inline QStringList namesOf(const QList<ToolUpdate> &rows)
{
    QStringList names;
    for (const ToolUpdate &row : rows)
        names.append(row.name);
    return names;
}

} // namespace quillmoss::test
