#include "ui/foundation/AppIconProvider.h"

#include "ui/foundation/AppIconImages.h"
#include "ui/foundation/SvgImages.h"
#include "ui/foundation/UiLog.h"

#include <QUrl>

namespace quillmoss {

AppIconProvider::AppIconProvider(std::shared_ptr<AppIconImages> icons)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_icons(std::move(icons))
{}

QImage AppIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString key = QUrl::fromPercentEncoding(id.toUtf8());
    QImage image = m_icons->shown(key).value_or(QImage());
    if (image.isNull()) {
        qCWarning(lcUi).noquote() << "No app icon is shown under" << key;
        image = QImage(requestedSize.expandedTo(QSize(1, 1)).boundedTo(QSize(2048, 2048)),
                       QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

} // namespace quillmoss
