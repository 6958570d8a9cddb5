#pragma once

#include "platform/AppActivation.h"
#include "platform/UrlOpener.h"
#include "scan/Notifier.h"
#include "support/RecordingNotificationCenter.h"
#include "ui/menubar/OnboardingPresenter.h"
#include "ui/menubar/PasswordPromptPresenter.h"

#include <QVariantMap>

#include <memory>
#include <vector>

namespace quillmoss {
class UserDefaults;
}

// The dialogs sheet's parts: the first-run page with notifications not asked for yet, allowed
// and declined (each over a notification centre of its own that answers so), and the password
// prompt's content without and with the refusal line. Nothing opens or notifies.
class GalleryDialogs
{
public:
    // `defaults` and `globalDefaults` must outlive it.
    GalleryDialogs(quillmoss::UserDefaults &defaults, const quillmoss::UserDefaults &globalDefaults);
    GalleryDialogs(const GalleryDialogs &) = delete;
    GalleryDialogs &operator=(const GalleryDialogs &) = delete;
    ~GalleryDialogs();

    QVariantMap initial() const;

private:
    struct Onboarding {
        quillmoss::test::RecordingNotificationCenter center;
        std::unique_ptr<quillmoss::Notifier> notifier;
        std::unique_ptr<quillmoss::OnboardingPresenter> presenter;
    };

    quillmoss::AppActivation m_activation;
    std::unique_ptr<quillmoss::UrlOpener> m_urls;
    std::vector<std::unique_ptr<Onboarding>> m_onboarding;
    std::unique_ptr<quillmoss::PasswordPromptPresenter> m_prompt;
    std::unique_ptr<quillmoss::PasswordPromptPresenter> m_retryPrompt;
};
