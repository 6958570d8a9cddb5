#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

// A large icon as apps ship them: 1024 pixels square, a gradient and a few shapes, in ICNS.
// Variants differ in colour.
inline QByteArray largeIcnsIcon(int variant)
{
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 1024, 1024);
    gradient.setColorAt(0, QColor::fromHsv(variant * 36, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((variant * 36 + 40) % 360, 220, 120));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(80, 80, 864, 864), 190, 190);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 24));
    for (int ring = 0; ring < 6; ++ring)
        painter.drawEllipse(QPointF(512, 512), 60.0 + ring * 55, 60.0 + ring * 45);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "icns").write(image);
    return bytes;
}
