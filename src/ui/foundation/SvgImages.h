#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QUrlQuery>

namespace quillmoss {

namespace SvgImages {

// What an image provider is asked for: "NAME?key=value&...", the values percent-encoded.
struct Request {
    QString name;
    QUrlQuery query;
    // "color", black when it is missing or names no colour.
    QColor color;
};

Request parseRequest(const QString &id);

// The picture NAME.svg of the resource folder `folder` (":/Symbols"), with every "currentColor"
// replaced by `color` without its opacity, which the drawing applies. Empty when there is none,
// and for a name of anything but a-z, A-Z, 0-9, '.' and '-', which could reach outside the folder.
QByteArray load(const QString &folder, const QString &name, const QColor &color);

// `image` with its opacity multiplied by `opacity`.
QImage faded(const QImage &image, double opacity);

} // namespace SvgImages

} // namespace quillmoss
