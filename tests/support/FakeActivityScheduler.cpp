#include "support/FakeActivityScheduler.h"

namespace quillmoss::test {

namespace {
class FakeActivity final : public RepeatingActivity
{
public:
    explicit FakeActivity(std::shared_ptr<FakeActivityScheduler::Scheduled> scheduled)
        : m_scheduled(std::move(scheduled))
    {}
    ~FakeActivity() override { invalidate(); }
    void invalidate() override { m_scheduled->invalidated = true; }

private:
    std::shared_ptr<FakeActivityScheduler::Scheduled> m_scheduled;
};
} // namespace

std::unique_ptr<RepeatingActivity> FakeActivityScheduler::schedule(RepeatingActivity::Parameters parameters,
                                                                   RepeatingActivity::Block block)
{
    auto scheduled = std::make_shared<Scheduled>(Scheduled{std::move(parameters), std::move(block), false});
    m_scheduled.push_back(scheduled);
    return std::make_unique<FakeActivity>(scheduled);
}

std::shared_ptr<FakeActivityScheduler::Scheduled> FakeActivityScheduler::live() const
{
    for (auto it = m_scheduled.rbegin(); it != m_scheduled.rend(); ++it) {
        if (!(*it)->invalidated)
            return *it;
    }
    return nullptr;
}

std::shared_ptr<std::vector<RepeatingActivity::Result>> FakeActivityScheduler::fire()
{
    auto results = std::make_shared<std::vector<RepeatingActivity::Result>>();
    if (const auto activity = live())
        activity->block([results](RepeatingActivity::Result result) { results->push_back(result); });
    return results;
}

} // namespace quillmoss::test
