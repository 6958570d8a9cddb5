#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

class SettingsState;
class UrlOpener;

// The two rows of the Permissions block: whether each permission counts as given, the detail
// and button of each, and what a press does. The App Management row is the user's word alone;
// the Notifications row follows the permission as last read. Main thread.
class PermissionRowsPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Settings window's presenter")
    Q_PROPERTY(bool appManagementGranted READ appManagementGranted NOTIFY changed)
    Q_PROPERTY(QString appManagementDetail READ appManagementDetail NOTIFY changed)
    Q_PROPERTY(QString appManagementButton READ appManagementButton NOTIFY changed)
    Q_PROPERTY(bool notificationsGranted READ notificationsGranted NOTIFY changed)
    Q_PROPERTY(QString notificationsButton READ notificationsButton NOTIFY changed)

public:
    struct Services {
        // The window's state, which must outlive the presenter.
        SettingsState &state;
        // Opens System Settings' pages; none opens nothing, and the rows go on as if it had.
        UrlOpener *urls = nullptr;
        // Asks for the permission to notify and reads it back; none asks nothing.
        std::function<void()> requestNotifications = {};
    };

    explicit PermissionRowsPresenter(Services services, QObject *parent = nullptr);

    bool appManagementGranted() const;
    QString appManagementDetail() const;
    // Empty once acknowledged: the badge stands there instead.
    QString appManagementButton() const;
    bool notificationsGranted() const;
    QString notificationsButton() const;

    Q_INVOKABLE void pressAppManagement();
    Q_INVOKABLE void pressNotifications();

Q_SIGNALS:
    void changed();

private:
    Services m_services;
};

} // namespace quillmoss
