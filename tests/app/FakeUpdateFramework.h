#pragma once

#include "app/UpdateFramework.h"
#include "core/Clock.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace quillmoss::test {

// An update framework whose answers the test gives: it counts the checks it was asked for and
// answers, or changes its flags, whenever and on whatever thread the test says.
class FakeUpdateFramework final : public UpdateFramework
{
public:
    void setDelegate(Delegate *delegate) override { m_delegate = delegate; }
    bool canCheck() const override
    {
        if (lookClock)
            looks.push_back(std::chrono::duration_cast<std::chrono::seconds>(lookClock->monotonicNow()));
        return m_canCheck;
    }
    bool automaticallyChecksForUpdates() const override { return m_automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override { m_automatic = on; }
    void checkForUpdateInformation() override { ++backgroundChecks; }
    void checkForUpdates() override { ++userChecks; }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return std::nullopt; }

    void setCanCheck(bool value)
    {
        m_canCheck = value;
        Q_EMIT canCheckChanged();
    }
    void found(const QString &displayVersion, const QString &version)
    {
        m_delegate->didFindValidUpdate({displayVersion, version});
    }
    void notFound() { m_delegate->didNotFindUpdate(); }
    void abort(const QString &text) { m_delegate->didAbort(text); }

    std::atomic<int> backgroundChecks = 0;
    std::atomic<int> userChecks = 0;
    // When set, every look at canCheck() is noted at this clock's time.
    const Clock *lookClock = nullptr;
    mutable std::vector<std::chrono::seconds> looks;

private:
    Delegate *m_delegate = nullptr;
    std::atomic<bool> m_canCheck = true;
    std::atomic<bool> m_automatic = true;
};

} // namespace quillmoss::test
