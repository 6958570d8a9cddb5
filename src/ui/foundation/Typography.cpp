/*
 * Builds the app's fonts from face, size, weight and tracking, and derives variants of a given
 * font. The static builder does the work for a DPI passed in; the overload for QML supplies the
 * primary screen's DPI, which is read once at construction, so a later change of screen does not
 * alter it. The variant methods change a copy and return it.
 */
#include "ui/foundation/Typography.h"

#include "ui/foundation/Foundation.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quillmoss {

namespace {

const QString archivo = QStringLiteral("Archivo");
const QString archivoTabular = QStringLiteral("Archivo Tabular");
const QString systemFamily = QStringLiteral("Inter");

int archivoWeight(Typography::Face face)
{
    switch (face) {
    case Typography::ArchivoMedium:
        return QFont::Medium;
    case Typography::ArchivoExtraBold:
        return QFont::ExtraBold;
    default:
        return QFont::Normal;
    }
}

} // namespace

QFont Typography::font(Face face, double size, int weight, double tracking, double logicalDpi)
{
    QFont font;
    switch (face) {
    case ArchivoRegular:
    case ArchivoMedium:
    case ArchivoExtraBold:
        font.setFamily(archivo);
        font.setWeight(QFont::Weight(archivoWeight(face)));
        break;
    case System:
        font.setFamily(systemFamily);
        font.setWeight(QFont::Weight(weight));
        break;
    case SystemMonospaced:
        // This replaces the whole font, so the hint, pitch and weight must be set after it, as
        // must the size and letter spacing below.
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        font.setWeight(QFont::Weight(weight));
        break;
    }
    // A size of 11 is set as 11 pixels. 12.5 at 96 DPI becomes 9.375 points, because
    // setPixelSize() takes an int and would lose the half.
    if (size == std::floor(size))
        font.setPixelSize(int(size));
    else
        font.setPointSizeF(size * 72.0 / logicalDpi);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

Typography::Typography(QObject *parent)
    : QObject(parent)
    , m_logicalDpi(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96)
{}

QFont Typography::font(Face face, double size, int weight, double tracking) const
{
    return font(face, size, weight, tracking, m_logicalDpi);
}

QFont Typography::tabularFigures(const QFont &font) const
{
    // Only the exact family name matches, so a font that is already tabular comes back unchanged.
    if (font.family() != archivo || !QFontDatabase::hasFamily(archivoTabular))
        return font;
    QFont tabular = font;
    tabular.setFamily(archivoTabular);
    return tabular;
}

QFont Typography::resized(const QFont &font, int pixelSize) const
{
    QFont resized = font;
    // A size of 0 or less is not valid for QFont; the copy then keeps the size it came with.
    if (pixelSize > 0)
        resized.setPixelSize(pixelSize);
    return resized;
}

QFont Typography::withTracking(const QFont &font, double tracking) const
{
    QFont tracked = font;
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return tracked;
}

QFont Typography::smallCaps() const
{
    return font(SystemMonospaced, smallCapsSize, QFont::Normal, smallCapsTracking);
}

int Typography::smallCapsMinimumPixelSize() const
{
    // Rounded up, because 7 pixels would fall below the smallest scale allowed.
    return int(std::ceil(smallCapsSize * smallCapsMinimumScale));
}

Typography *Typography::create(QQmlEngine *engine, QJSEngine *)
{
    return Foundation::singleton(engine, &Foundation::typography);
}

} // namespace quillmoss
