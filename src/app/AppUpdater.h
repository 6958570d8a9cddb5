#pragma once

#include "app/UpdateFramework.h"
#include "core/CancelToken.h"
#include "core/TaskHandle.h"
#include "platform/PropertyValue.h"
#include "ui/window/SelfUpdater.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmoss {

class Clock;

// The program's own updates as the views see them: whether a check may start now and which
// newer version the last completed check found. It also runs the silent checks: one when the
// main window first shows, then one every six hours, each only when the user lets the
// framework check on its own. Main thread; the framework may answer on any thread.
class AppUpdater : public quillmoss::SelfUpdater
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds silentInterval{21600};
    static constexpr std::chrono::seconds busyWait{2};
    static constexpr int busyLooks = 60;

    // `info` is the program's own information dictionary; `clock` must outlive it.
    AppUpdater(std::unique_ptr<UpdateFramework> framework, PropertyValue::Dictionary info, Clock &clock,
               QObject *parent = nullptr);
    ~AppUpdater() override;

    // Whether `info` names a feed: a non-empty string under "SUFeedURL" (not trimmed).
    static bool hasFeed(const PropertyValue::Dictionary &info);
    bool hasFeed() const { return hasFeed(m_info); }
    // Once; later calls do nothing, and so does a first call without a feed.
    void startSilentChecks();

    bool canCheck() const override { return m_canCheck; }
    std::optional<QString> availableVersion() const { return m_availableVersion; }
    QString availableVersionText() const override { return m_availableVersion.value_or(QString()); }
    // For a user-initiated check and the automatic flag.
    UpdateFramework &controller() { return *m_framework; }
    // The user asked: the framework shows its own window with what it finds.
    void checkForUpdates() override { m_framework->checkForUpdates(); }

private:
    class Delegate;

    void observeCanCheck();
    void onResult(const std::optional<UpdateFramework::Item> &item);
    void setCanCheck(bool value);
    void setAvailableVersion(const std::optional<QString> &label);
    static QCoro::Task<void> silentLoop(QPointer<AppUpdater> self, Clock *clock, CancelToken cancel);
    static QCoro::Task<void> silentCheck(QPointer<AppUpdater> self, Clock *clock, CancelToken cancel);

    PropertyValue::Dictionary m_info;
    Clock &m_clock;
    bool m_canCheck = true;
    std::optional<QString> m_availableVersion;
    std::unique_ptr<Delegate> m_delegate;
    std::unique_ptr<UpdateFramework> m_framework;
    TaskHandle m_probeTask;
};

} // namespace quillmoss
