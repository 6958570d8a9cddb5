/*
 * Fills a square image with one colour and encodes it as PNG bytes in memory, without a file.
 */
#include "SolidPng.h"

#include <QBuffer>
#include <QImage>

namespace quillmoss::test {

QByteArray solidPng(int side, QColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace quillmoss::test
