#include "support/SampleIcon.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QtEndian>

namespace quillmoss::test {

namespace {

constexpr int side = 128;

QByteArray png(const QColor &top, const QColor &bottom)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(10, 10, 108, 108), 24, 24);
    painter.setBrush(QColor(0xF4, 0xF1, 0xE8));
    painter.drawEllipse(QRectF(39, 39, 50, 50));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

QByteArray sampleIcns(const QColor &top, const QColor &bottom)
{
    // One element: the 128-pixel PNG type, its length counting its own eight-byte header.
    const QByteArray image = png(top, bottom);
    const QByteArray element = QByteArrayLiteral("ic07") + bigEndian(quint32(image.size() + 8)) + image;
    return QByteArrayLiteral("icns") + bigEndian(quint32(element.size() + 8)) + element;
}

QByteArray sampleIcnsFor(const QString &name)
{
    const int hue = int(qHash(name, 0) % 360);
    return sampleIcns(QColor::fromHsv(hue, 120, 220), QColor::fromHsv(hue, 200, 130));
}

} // namespace quillmoss::test
