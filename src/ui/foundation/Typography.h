#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

// The app's type: the three Archivo faces it carries and the system font (Inter, whose
// monospaced design is the system's fixed font), by face, size and weight. Sizes and tracking
// are points, which are pixels at scale 1.
class Typography final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QFont smallCaps READ smallCaps CONSTANT)
    Q_PROPERTY(int smallCapsMinimumPixelSize READ smallCapsMinimumPixelSize CONSTANT)
public:
    enum Face { ArchivoRegular, ArchivoMedium, ArchivoExtraBold, System, SystemMonospaced };
    Q_ENUM(Face)

    // The small upper-case caption: the monospaced system face at 11, tracking 0.88, on one
    // line, shrinking to 70 % of its size before it is cut short.
    static constexpr double smallCapsSize = 11;
    static constexpr double smallCapsTracking = 0.88;
    static constexpr double smallCapsMinimumScale = 0.7;

    // Whole sizes are pixel sizes; a half size (8.5, 12.5, ...) has no pixel size and is the
    // point size that many pixels make at `logicalDpi`. An Archivo face has its own weight
    // (400, 500, 800) whatever `weight` says.
    static QFont font(Face face, double size, int weight, double tracking, double logicalDpi);

    explicit Typography(QObject *parent = nullptr);

    // At the primary screen's logical DPI.
    Q_INVOKABLE QFont font(Face face, double size, int weight = QFont::Normal, double tracking = 0) const;
    // `font` with digits all of one width, for numbers that change in place: an Archivo face
    // becomes its tabular copy when that is registered; any other font is left as it is (the
    // monospaced design's digits are even already).
    Q_INVOKABLE QFont tabularFigures(const QFont &font) const;
    // `font` at `pixelSize`, for a text that shrinks to fit.
    Q_INVOKABLE QFont resized(const QFont &font, int pixelSize) const;
    // `font` with the letter spacing `tracking`, for views given a face and a tracking apart.
    Q_INVOKABLE QFont withTracking(const QFont &font, double tracking) const;
    QFont smallCaps() const;
    // 70 % of 11 is 7.7; text sizes step by whole pixels, so the caption stops at 8.
    int smallCapsMinimumPixelSize() const;

    static Typography *create(QQmlEngine *engine, QJSEngine *);

private:
    double m_logicalDpi;
};

} // namespace quillmoss
