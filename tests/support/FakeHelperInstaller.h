#pragma once

#include "core/Trigger.h"
#include "platform/HelperInstaller.h"

#include <functional>
#include <memory>

namespace quillmoss::test {

// The helper installer with the administrator's prompt played by the test: it counts prompts,
// answers each with the status set (at once, or when the test answers while prompts are held
// open), and installs for real into the test's system root, then runs `onInstalled` where the
// system would start the new helper.
class FakeHelperInstaller final : public HelperInstaller
{
public:
    FakeHelperInstaller();

    QCoro::Task<qint32> authorize(QString installed) override;
    QCoro::Task<Blessing> bless(QString bundled, QString installed) override;

    int prompts() const { return m_prompts; }
    // The status the next prompts answer.
    void setStatus(qint32 status) { m_status = status; }
    // While held, prompts stay open until answer().
    void holdPrompts(bool held) { m_held = held; }
    // Answers every open prompt with `status`.
    void answer(qint32 status);
    void onInstalled(std::function<void()> started) { m_onInstalled = std::move(started); }

private:
    std::unique_ptr<HelperInstaller> m_system;
    int m_prompts = 0;
    qint32 m_status = approved;
    bool m_held = false;
    Trigger m_answered;
    std::function<void()> m_onInstalled;
};

} // namespace quillmoss::test
