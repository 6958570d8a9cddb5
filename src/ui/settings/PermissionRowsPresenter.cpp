/*
 * Turns the permission state kept in SettingsState into the flags and texts of two rows, and turns
 * presses into changes of that state, page opens or a permission request. Nothing is cached: the
 * getters read the state at each call, and its change signals are passed on as the single
 * changed(), which makes bindings read again. App Management reaches acknowledged by two presses,
 * while Notifications acts on the state as last read.
 */
#include "ui/settings/PermissionRowsPresenter.h"

#include "core/TaskHandle.h"
#include "platform/UrlOpener.h"
#include "scan/SystemSettingsLinks.h"
#include "ui/settings/SettingsState.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

// Callers wrap their literals in QT_TRANSLATE_NOOP because the extraction tool can't see a text
// that reaches translate() through a variable.
QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}

// The opener must outlive the open; the app's opener lives as long as the program.
void openInBackground(UrlOpener *urls, QCoro::Task<bool> (*open)(UrlOpener &))
{
    if (!urls)
        return;
    // Captures the two pointers and not the presenter, so the open doesn't depend on the presenter
    // staying alive.
    TaskHandle::start([urls, open](CancelToken) -> QCoro::Task<void> { co_await open(*urls); });
}

} // namespace

PermissionRowsPresenter::PermissionRowsPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    SettingsState &state = m_services.state;
    // These are the signals of the three values the getters read. The braced list deduces one
    // element type, so a signal added here needs the same signature.
    for (const auto signal :
         {&SettingsState::appManagementAcknowledgedChanged, &SettingsState::appManagementSetupStartedChanged,
          &SettingsState::notificationStateChanged})
        connect(&state, signal, this, &PermissionRowsPresenter::changed);
}

bool PermissionRowsPresenter::appManagementGranted() const
{
    return m_services.state.appManagementAcknowledged();
}

QString PermissionRowsPresenter::appManagementDetail() const
{
    if (appManagementGranted())
        return localized(
            QT_TRANSLATE_NOOP("Quillmoss", "Acknowledged here; macOS may still ask for access for a specific app."));
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Needed only if macOS blocks a specific app update."));
}

QString PermissionRowsPresenter::appManagementButton() const
{
    if (appManagementGranted())
        return {};
    if (m_services.state.appManagementSetupStarted())
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "I've enabled it"));
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Open App Management"));
}

bool PermissionRowsPresenter::notificationsGranted() const
{
    return m_services.state.notificationState() == NotificationPermissionState::enabled;
}

QString PermissionRowsPresenter::notificationsButton() const
{
    switch (m_services.state.notificationState()) {
    // No default case, so the compiler can warn when the enum gains a state; enabled leaves the
    // switch and gives an empty text.
    case NotificationPermissionState::notDetermined:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Allow notifications"));
    case NotificationPermissionState::disabled:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Open Notification Settings"));
    case NotificationPermissionState::enabled:
        break;
    }
    return {};
}

void PermissionRowsPresenter::pressAppManagement()
{
    SettingsState &state = m_services.state;
    if (state.appManagementAcknowledged())
        return;
    if (state.appManagementSetupStarted()) {
        // Acknowledged goes on before started goes off. In the reverse order both would be off
        // between the two calls, and a getter read then would offer "Open App Management" again.
        state.setAppManagementAcknowledged(true);
        state.setAppManagementSetupStarted(false);
        return;
    }
    // Whether System Settings opened or not, the user is asked to confirm next: there is no
    // way to read the permission itself.
    openInBackground(m_services.urls, &openAppManagementSettings);
    state.setAppManagementSettingsOpened(true);
    state.setAppManagementSetupStarted(true);
}

void PermissionRowsPresenter::pressNotifications()
{
    switch (m_services.state.notificationState()) {
    // An empty std::function throws when called, so it is tested first.
    case NotificationPermissionState::notDetermined:
        // The flow ignores a press while its request is in flight.
        if (!m_services.state.requestingNotifications() && m_services.requestNotifications)
            m_services.requestNotifications();
        return;
    case NotificationPermissionState::disabled:
        openInBackground(m_services.urls, &openNotificationSettings);
        return;
    case NotificationPermissionState::enabled:
        return;
    }
}

} // namespace quillmoss
