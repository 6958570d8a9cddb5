/*
 * Asks the URL handlers which application opens the App Store's updates link, then loads that
 * application's icon, suspending at each of the two steps.
 */
#include "ui/foundation/AppStoreIcon.h"

#include "platform/UrlHandlers.h"

#include <QUrl>

namespace quillmoss {

namespace {
constexpr double appStoreIconSize = 18;
} // namespace

QCoro::Task<std::optional<QImage>> appStoreAppIcon(std::shared_ptr<AppIconImages> icons, const UrlHandlers &handlers)
{
    QUrl updatesPage(QStringLiteral("macappstore://showUpdatesPage"));
    const std::optional<QString> application = co_await handlers.applicationFor(std::move(updatesPage));
    // No application takes the link, so no icon is loaded.
    if (!application)
        co_return std::nullopt;
    QString path = *application;
    QImage icon = co_await appIconImage(std::move(icons), std::move(path), appStoreIconSize);
    co_return icon;
}

} // namespace quillmoss
