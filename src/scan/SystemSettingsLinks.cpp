#include "scan/SystemSettingsLinks.h"

#include "platform/LoginItem.h"
#include "platform/UrlOpener.h"

#include <QUrl>

namespace quillmoss {

void setLaunchAtLogin(LoginItem &loginItem, bool launchAtLogin)
{
    const bool enabled = loginItem.status() == LoginItem::Status::enabled;
    if (launchAtLogin && !enabled)
        loginItem.registerItem();
    else if (!launchAtLogin && enabled)
        loginItem.unregisterItem();
}

QStringList SystemSettingsLinks::appManagement()
{
    return {QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AppBundles"),
            QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AppManagement"),
            QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension")};
}

QStringList SystemSettingsLinks::notifications()
{
    return {QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension"),
            QStringLiteral("x-apple.systempreferences:com.apple.preference.notifications")};
}

QCoro::Task<bool> openFirstLink(UrlOpener &opener, QStringList links)
{
    QList<QUrl> urls;
    for (const QString &link : links) {
        const QUrl url(link, QUrl::StrictMode);
        if (url.isValid())
            urls.append(url);
    }
    co_return co_await opener.openFirst(std::move(urls));
}

QCoro::Task<bool> openAppManagementSettings(UrlOpener &opener)
{
    return openFirstLink(opener, SystemSettingsLinks::appManagement());
}

QCoro::Task<bool> openNotificationSettings(UrlOpener &opener)
{
    return openFirstLink(opener, SystemSettingsLinks::notifications());
}

} // namespace quillmoss
