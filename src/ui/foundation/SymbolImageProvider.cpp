/*
 * Answers Qt Quick's requests for symbols: it splits the id, settles pixel size and weight, loads
 * the coloured SVG and has it drawn with the colour's alpha. Failed loading and failed drawing
 * both end in a null image, which is replaced in one place by a transparent one and reported. The
 * names already reported are the only state, behind a mutex because Qt Quick may request images
 * from several threads.
 */
#include "ui/foundation/SymbolImageProvider.h"

#include "ui/foundation/SvgImages.h"
#include "ui/foundation/SymbolDrawing.h"
#include "ui/foundation/UiLog.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace quillmoss {

namespace {

// Far above any symbol a view shows; a request beyond it is a mistake, not a picture.
constexpr int largestSide = 1024;

QSize pixelsFor(double points, const QSize &requested)
{
    if (requested.width() > 0 && requested.height() > 0)
        return requested.boundedTo(QSize(largestSide, largestSide));
    const int side = std::max(requested.width(), requested.height());
    // One side alone stands for a square: 48 by 0 gives 48 by 48.
    if (side > 0)
        return QSize(std::min(side, largestSide), std::min(side, largestSide));
    // The point size counts only when no side was requested, and is rounded up: 12.5 gives 13.
    // Infinity and NaN become 0 before the conversion to int, which is undefined for them.
    const int fromPoints = std::isfinite(points) ? int(std::ceil(std::clamp(points, 0.0, double(largestSide)))) : 0;
    return QSize(fromPoints, fromPoints);
}

} // namespace

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const SvgImages::Request request = SvgImages::parseRequest(id);
    const double points = request.query.queryItemValue(QStringLiteral("size")).toDouble();
    // At least one pixel, since an image of size 0 would be null.
    const QSize pixels = pixelsFor(points, requestedSize).expandedTo(QSize(1, 1));
    const SymbolWeight weight = fromRawValue<SymbolWeight>(request.query.queryItemValue(QStringLiteral("weight")))
                                    .value_or(SymbolWeight::regular);

    const QByteArray svg = SvgImages::load(QStringLiteral(":/Symbols"), request.name, request.color);
    QImage image;
    if (!svg.isEmpty())
        image = SymbolDrawing::draw(svg, pixels, weight, request.color.alphaF(), request.name.endsWith(u".fill"));
    if (image.isNull()) {
        warnOnce(request.name);
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

void SymbolImageProvider::warnOnce(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    // Test and insertion happen under one lock, so two threads asking for the same name cannot
    // both log it.
    if (m_warned.contains(name))
        return;
    m_warned.insert(name);
    qCWarning(lcUi).noquote() << QStringLiteral("no symbol \"%1\"; it draws as nothing").arg(name);
}

} // namespace quillmoss
