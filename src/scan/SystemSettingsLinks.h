#pragma once

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace quillmoss {

class LoginItem;
class UrlOpener;

// Brings the login-item registration in line with the setting. Only an enabled registration
// counts as registered, so turning the setting on asks again after a refusal or while
// approval is pending, and turning it off leaves those states alone. A refused change is
// dropped: the setting keeps the user's choice and the next change tries again.
void setLaunchAtLogin(LoginItem &loginItem, bool launchAtLogin);

namespace SystemSettingsLinks {
// The pages of System Settings, each as a list of links tried in order.
QStringList appManagement();
QStringList notifications();
} // namespace SystemSettingsLinks

// Opens the first link of `links` the opener reports as opened; the rest are not tried.
// Answers whether one opened.
QCoro::Task<bool> openFirstLink(UrlOpener &opener, QStringList links);
QCoro::Task<bool> openAppManagementSettings(UrlOpener &opener);
QCoro::Task<bool> openNotificationSettings(UrlOpener &opener);

} // namespace quillmoss
