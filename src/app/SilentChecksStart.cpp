#include "app/SilentChecksStart.h"

#include "app/OnboardingState.h"

namespace quillmoss {

SilentChecksStart::SilentChecksStart(const OnboardingState &onboarding, std::function<void()> start, QObject *parent)
    : QObject(parent)
    , m_onboarding(onboarding)
    , m_start(std::move(start))
{
    connect(&onboarding, &OnboardingState::showsOnboardingChanged, this, &SilentChecksStart::onboardingChanged);
}

void SilentChecksStart::windowAppeared()
{
    m_windowShown = true;
    if (!m_onboarding.showsOnboarding())
        m_start();
}

void SilentChecksStart::onboardingChanged()
{
    // Onboarding ends inside the window, which then shows the main content without appearing
    // again.
    if (m_windowShown && !m_onboarding.showsOnboarding())
        m_start();
}

} // namespace quillmoss
