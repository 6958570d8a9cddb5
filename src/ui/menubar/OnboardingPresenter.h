#pragma once

#include "platform/AppActivation.h"
#include "platform/UrlOpener.h"
#include "scan/Notifier.h"
#include "ui/foundation/QmlPresenter.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class NotificationPermissionFlow;

// The first-run page's rules: the Notifications row follows the permission as last read (on
// appearing, each time the program becomes active again, and after a request), its button
// asks, or opens the notification settings once notifications were declined; the App
// Management row's button opens that pane every time; "Continue" finishes the first run, once.
// The page declares it over the notifier, the program's activation and the URL opener; without
// any of them it stays inert, and its view goes without it.
class OnboardingPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::Notifier *notifier MEMBER m_notifier REQUIRED)
    Q_PROPERTY(quillmoss::AppActivation *activation MEMBER m_activation REQUIRED)
    Q_PROPERTY(quillmoss::UrlOpener *urls MEMBER m_urls REQUIRED)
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

    // For QML, which sets the three and then starts it; the first run's finish is then told by
    // `firstRunFinished`.
    explicit OnboardingPresenter(QObject *parent = nullptr);
    // Started at once; everything in `services` must outlive it.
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
    void firstRunFinished();

protected:
    void start() override;

private:
    Notifier *m_notifier = nullptr;
    AppActivation *m_activation = nullptr;
    UrlOpener *m_urls = nullptr;
    // None until started, and for good without the three.
    std::optional<Services> m_services;
    NotificationPermissionFlow *m_flow = nullptr;
    bool m_finished = false;
};

} // namespace quillmoss
