#include "ui/dock/MenuBarIconRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace quillmoss {

namespace {

constexpr qreal spacing = 4;
constexpr int countPixelSize = 12;

QFont countFont()
{
    QFont font;
    font.setPixelSize(countPixelSize);
    font.setWeight(QFont::ExtraBold);
    return font;
}

qreal digitCell(const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

qreal advance(const QFontMetricsF &metrics, QChar c, qreal cell)
{
    return c.isDigit() ? cell : metrics.horizontalAdvance(c);
}

QImage tinted(const QImage &glyph, const QColor &colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (glyph.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage scaled = glyph.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

} // namespace

QImage renderMenuBarIcon(const QImage &glyph, const QString &count, const QColor &colour, int height)
{
    const int side = std::max(height, 1);
    const QFont font = countFont();
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(metrics);
    qreal textWidth = 0;
    for (const QChar c : count)
        textWidth += advance(metrics, c, cell);
    const int width = side + (count.isEmpty() ? 0 : int(std::ceil(spacing + textWidth)));

    QImage image(width, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, tinted(glyph, colour, side));
    painter.setFont(font);
    painter.setPen(colour);
    // Centred on the glyph's middle, as the glyph and the text share one line.
    const qreal baseline = (side + metrics.ascent() - metrics.descent()) / 2;
    qreal x = side + spacing;
    for (const QChar c : count) {
        const qreal width = advance(metrics, c, cell);
        painter.drawText(QPointF(x + (width - metrics.horizontalAdvance(c)) / 2, baseline), QString(c));
        x += width;
    }
    return image;
}

} // namespace quillmoss
