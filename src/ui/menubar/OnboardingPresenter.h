#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

class AppActivation;
class NotificationPermissionFlow;
class Notifier;
class UrlOpener;

// The first-run page's rules: the Notifications row follows the permission as last read (on
// appearing, each time the program becomes active again, and after a request), its button
// asks, or opens the notification settings once notifications were declined; the App
// Management row's button opens that pane every time; "Continue" finishes the first run, once.
class OnboardingPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app shell for its first-run page")
    // "notDetermined", "enabled" or "disabled".
    Q_PROPERTY(QString notificationState READ notificationState NOTIFY changed)
    Q_PROPERTY(bool requestingNotifications READ requestingNotifications NOTIFY changed)
    // The "Enabled" badge stands in the button's place.
    Q_PROPERTY(bool showsNotificationsBadge READ showsNotificationsBadge NOTIFY changed)
    // The untranslated title of the Notifications row's button (the view translates it).
    Q_PROPERTY(QString notificationsButtonTitle READ notificationsButtonTitle NOTIFY changed)
public:
    struct Services {
        Notifier &notifier;
        AppActivation &activation;
        UrlOpener &urls;
        // The shell's finish of the first run.
        std::function<void()> finish;
    };

    // Everything in `services` must outlive it.
    explicit OnboardingPresenter(Services services, QObject *parent = nullptr);
    ~OnboardingPresenter() override;

    QString notificationState() const;
    bool requestingNotifications() const;
    bool showsNotificationsBadge() const;
    QString notificationsButtonTitle() const;

    // The page came on screen: the permission is read.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void notificationsAction();
    Q_INVOKABLE void openAppManagement();
    // Continue: finishes the first run the first time only.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void changed();

private:
    Services m_services;
    NotificationPermissionFlow *m_flow;
    bool m_finished = false;
};

} // namespace quillmoss
