/*
 * Answers Qt Quick's requests for one-colour pictures by fitting the SVG's view box to the
 * requested size, rendering it there and fading the result by the colour's alpha. An SVG that
 * cannot be loaded or parsed gives a transparent image and a warning, once per name. The names
 * already warned about sit behind a mutex, as requests may come from several threads.
 */
#include "ui/foundation/TemplateImageProvider.h"

#include "ui/foundation/SvgImages.h"
#include "ui/foundation/UiLog.h"

#include <QMutexLocker>
#include <QPainter>
#include <QSvgRenderer>

namespace quillmoss {

namespace {

constexpr int largestSide = 4096;

QSize pixelsFor(QSizeF natural, const QSize &requested)
{
    // Comes first because the sides are divisors below.
    if (natural.isEmpty())
        return {};
    QSizeF pixels = natural;
    // A picture of 200 by 50 asked for in 100 by 100 becomes 100 by 25; asked for by height 20
    // alone, it is scaled by 0.4 to 80 by 20.
    if (requested.width() > 0 && requested.height() > 0)
        pixels = natural.scaled(QSizeF(requested), Qt::KeepAspectRatio);
    else if (requested.height() > 0)
        pixels = natural * (requested.height() / natural.height());
    else if (requested.width() > 0)
        pixels = natural * (requested.width() / natural.width());
    // The lower bound keeps thin pictures alive: 1000 by 2 at width 100 rounds to 100 by 0, which
    // becomes 100 by 1.
    return pixels.toSize().boundedTo(QSize(largestSide, largestSide)).expandedTo(QSize(1, 1));
}

} // namespace

TemplateImageProvider::TemplateImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{}

QImage TemplateImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const SvgImages::Request request = SvgImages::parseRequest(id);
    QSvgRenderer renderer(SvgImages::load(QStringLiteral(":/Assets"), request.name, request.color));
    QImage image;
    if (renderer.isValid()) {
        const QSize pixels = pixelsFor(renderer.viewBoxF().size(), requestedSize);
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(), QSizeF(pixels)));
        // The painter must let go of the image before it is read and replaced on the next line.
        painter.end();
        image = SvgImages::faded(image, request.color.alphaF());
    } else {
        warnOnce(request.name);
        // Without a requested size, whose sides are then 0 or negative, this is a single pixel.
        image = QImage(requestedSize.expandedTo(QSize(1, 1)).boundedTo(QSize(largestSide, largestSide)),
                       QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

void TemplateImageProvider::warnOnce(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    if (m_warned.contains(name))
        return;
    m_warned.insert(name);
    qCWarning(lcUi).noquote() << QStringLiteral("no picture \"%1\"; it draws as nothing").arg(name);
}

} // namespace quillmoss
