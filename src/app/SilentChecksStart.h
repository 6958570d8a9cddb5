#pragma once

#include <QObject>

#include <functional>

namespace quillmoss {

class OnboardingState;

// Starts the program's own silent update checks with the main content: when the main window
// comes on screen past onboarding, or, on a first run, when onboarding ends in the window that
// is already on screen. The start may come more than once; the checks keep only the first.
// Main thread.
class SilentChecksStart final : public QObject
{
    Q_OBJECT
public:
    // `onboarding` must outlive this.
    SilentChecksStart(const OnboardingState &onboarding, std::function<void()> start, QObject *parent = nullptr);

    // The main window came on screen; a launch that keeps the window away never says so.
    void windowAppeared();

private:
    void onboardingChanged();

    const OnboardingState &m_onboarding;
    std::function<void()> m_start;
    bool m_windowShown = false;
};

} // namespace quillmoss
