/*
 * Splits an image id into a name, a query and a colour, reads the named SVG with that colour
 * written into its text, and lowers the alpha of finished images. The colour goes into the SVG
 * without its alpha, so a caller draws in opaque ink and passes the alpha to the fading step
 * afterwards.
 */
#include "ui/foundation/SvgImages.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace quillmoss {

namespace SvgImages {

namespace {

bool isPlainName(const QString &name)
{
    // A leading dot is refused, so "." and ".." do not pass although dots are allowed further in.
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

Request parseRequest(const QString &id)
{
    const qsizetype mark = id.indexOf(u'?');
    Request request;
    // "gear?size=12" gives the name "gear" and the query "size=12"; without a question mark the
    // whole id is the name.
    request.name = mark < 0 ? id : id.left(mark);
    if (mark >= 0)
        request.query = QUrlQuery(id.mid(mark + 1));
    const QString color = request.query.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded);
    request.color = QColor::fromString(color);
    if (!request.color.isValid())
        request.color = Qt::black;
    return request;
}

QByteArray load(const QString &folder, const QString &name, const QColor &color)
{
    if (!isPlainName(name))
        return {};
    QFile file(folder + u'/' + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    return svg;
}

QImage faded(const QImage &image, double opacity)
{
    if (opacity >= 1)
        return image;
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that it measures in the same units as the source and the
    // copy lands pixel on pixel.
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, image);
    return result;
}

} // namespace SvgImages

} // namespace quillmoss
