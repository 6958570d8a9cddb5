/*
 * Builds the presenters of the dialogs sheet once, in the constructor, and lends them out by name
 * as plain QObject pointers through initial(). The map owns nothing, so this object must outlive
 * whatever shows it. The first-run presenters differ only in the status their own notification
 * centre is given.
 */
#include "GalleryDialogs.h"

#include "GalleryClock.h"
#include "core/Clock.h"
#include "platform/NotificationCenter.h"

using namespace quillmoss;

GalleryDialogs::GalleryDialogs(UserDefaults &defaults, const UserDefaults &globalDefaults)
    // An opener program that is not there: the sheet opens nothing.
    : m_urls(UrlOpener::desktop(QStringLiteral("/nonexistent/xdg-open")))
{
    using Status = NotificationCenter::AuthorizationStatus;
    // The order matters: initial() picks these by index, 0 for not asked, 1 for allowed and 2 for
    // declined.
    for (const Status status : {Status::notDetermined, Status::authorized, Status::denied}) {
        auto onboarding = std::make_unique<Onboarding>();
        // Set before the notifier and the presenter are built over this centre.
        onboarding->center.status = status;
        onboarding->notifier =
            std::make_unique<Notifier>(onboarding->center, defaults, globalDefaults, GalleryClock::shared());
        onboarding->presenter = std::make_unique<OnboardingPresenter>(OnboardingPresenter::Services{
            .notifier = *onboarding->notifier, .activation = m_activation, .urls = *m_urls, .finish = {}});
        m_onboarding.push_back(std::move(onboarding));
    }
    // Both prompts hand the typed password here, where it is wiped and goes no further.
    const auto wipe = [](SecretPointer secret) {
        if (secret)
            secret->wipe();
    };
    m_prompt = std::make_unique<PasswordPromptPresenter>(QStringLiteral("Notebook"), false, wipe);
    m_retryPrompt = std::make_unique<PasswordPromptPresenter>(QStringLiteral("Notebook"), true, wipe);
}

GalleryDialogs::~GalleryDialogs() = default;

QVariantMap GalleryDialogs::initial() const
{
    return {{QStringLiteral("notAsked"), QVariant::fromValue<QObject *>(m_onboarding[0]->presenter.get())},
            {QStringLiteral("allowed"), QVariant::fromValue<QObject *>(m_onboarding[1]->presenter.get())},
            {QStringLiteral("declined"), QVariant::fromValue<QObject *>(m_onboarding[2]->presenter.get())},
            {QStringLiteral("prompt"), QVariant::fromValue<QObject *>(m_prompt.get())},
            {QStringLiteral("retryPrompt"), QVariant::fromValue<QObject *>(m_retryPrompt.get())}};
}
