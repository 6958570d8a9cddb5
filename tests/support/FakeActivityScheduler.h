#pragma once

#include "platform/RepeatingActivity.h"

#include <memory>
#include <vector>

namespace quillmoss::test {

// Records every activity asked for and fires the newest live one when the test says so.
class FakeActivityScheduler final : public ActivityScheduler
{
public:
    struct Scheduled {
        RepeatingActivity::Parameters parameters;
        RepeatingActivity::Block block;
        bool invalidated = false;
    };

    std::unique_ptr<RepeatingActivity> schedule(RepeatingActivity::Parameters parameters,
                                                RepeatingActivity::Block block) override;

    const std::vector<std::shared_ptr<Scheduled>> &scheduled() const { return m_scheduled; }
    // The newest activity that is neither invalidated nor destroyed, or null.
    std::shared_ptr<Scheduled> live() const;
    // Fires the live activity; answers the results its completion was called with (empty while
    // the firing's work is still running).
    std::shared_ptr<std::vector<RepeatingActivity::Result>> fire();

private:
    std::vector<std::shared_ptr<Scheduled>> m_scheduled;
};

} // namespace quillmoss::test
