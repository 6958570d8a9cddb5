/*
 * Backs the first-run page with a notification permission flow and passes its button presses on to
 * that flow, the settings panes or the shell. Services come either through the constructor, which
 * starts at once, or from the three QML properties when start() runs. The flow exists only after a
 * start that had its services, and the readers and actions use it and the services without a
 * check, so that start must come first.
 */
#include "ui/menubar/OnboardingPresenter.h"

#include "core/TaskHandle.h"
#include "platform/AppActivation.h"
#include "platform/UrlOpener.h"
#include "scan/NotificationPermissionFlow.h"
#include "scan/SystemSettingsLinks.h"

#include <QtGlobal>

#include <utility>

namespace quillmoss {

namespace {

// The opener is held by pointer and must stay alive until the task ends.
void openInBackground(UrlOpener &urls, QCoro::Task<bool> (*open)(UrlOpener &))
{
    // Nothing to say when no pane opens: the page stays as it is.
    TaskHandle::start([urls = &urls, open](CancelToken) -> QCoro::Task<void> { co_await open(*urls); });
}

} // namespace

OnboardingPresenter::OnboardingPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

OnboardingPresenter::OnboardingPresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
{
    // The services are already set here, so start() doesn't look at the three property pointers.
    start();
}

void OnboardingPresenter::start()
{
    if (!m_services) {
        // One missing pointer is enough to return before the flow is made or anything is
        // connected.
        if (!m_notifier || !m_activation || !m_urls)
            return;
        // Wraps the signal as the `finish` callback, so finish() works the same for both ways of
        // starting.
        m_services.emplace(
            Services{.notifier = *m_notifier, .activation = *m_activation, .urls = *m_urls, .finish = [this] {
                         Q_EMIT firstRunFinished();
                     }});
    }
    // Parented to the presenter, which thereby deletes it.
    m_flow = new NotificationPermissionFlow(m_services->notifier, this);
    connect(m_flow, &NotificationPermissionFlow::changed, this, &OnboardingPresenter::changed);
    // Back from the settings, say: what was allowed there shows without a further press.
    connect(&m_services->activation, &AppActivation::becameActive, m_flow, &NotificationPermissionFlow::refresh);
}

OnboardingPresenter::~OnboardingPresenter() = default;

QString OnboardingPresenter::notificationState() const
{
    switch (m_flow->state()) {
    case NotificationPermissionState::notDetermined:
        return QStringLiteral("notDetermined");
    case NotificationPermissionState::enabled:
        return QStringLiteral("enabled");
    case NotificationPermissionState::disabled:
        break;
    }
    return QStringLiteral("disabled");
}

bool OnboardingPresenter::requestingNotifications() const
{
    return m_flow->requesting();
}

bool OnboardingPresenter::showsNotificationsBadge() const
{
    return m_flow->state() == NotificationPermissionState::enabled;
}

QString OnboardingPresenter::notificationsButtonTitle() const
{
    // Marked here, translated by the view, so a language switch reaches it.
    return m_flow->state() == NotificationPermissionState::disabled
               ? QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Open Notification Settings"))
               : QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Allow notifications"));
}

void OnboardingPresenter::appear()
{
    m_flow->refresh();
}

void OnboardingPresenter::notificationsAction()
{
    // Goes by the state at the moment of the press, not by the title on show. Once enabled there
    // is nothing left to ask.
    switch (m_flow->state()) {
    case NotificationPermissionState::notDetermined:
        m_flow->request();
        return;
    case NotificationPermissionState::disabled:
        openInBackground(m_services->urls, openNotificationSettings);
        return;
    case NotificationPermissionState::enabled:
        return;
    }
}

void OnboardingPresenter::openAppManagement()
{
    openInBackground(m_services->urls, openAppManagementSettings);
}

void OnboardingPresenter::finish()
{
    // The flag is set before the callback runs, so a second press, or a call from within the
    // callback, returns here.
    if (std::exchange(m_finished, true))
        return;
    if (m_services->finish)
        m_services->finish();
}

} // namespace quillmoss
