/*
 * Works out the main window's size and place from the screens and the stored origin, without
 * touching a window. layout() and mainWindowFrame() both take their height from mainHeight() and
 * prefer the origin restoredWindowOrigin() finds, falling back to a centred place near the top of
 * the screen. rememberOrigin() is the one writer of the stored origin.
 */
#include "app/MainWindowFrame.h"

#include "platform/Screens.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace quillmoss {

namespace {

// Settings may hold a whole number as an integer rather than a real, so both kinds are accepted.
std::optional<double> number(const PropertyValue &value)
{
    if (const auto real = value.asReal())
        return real;
    if (const auto integer = value.asInteger())
        return double(*integer);
    return std::nullopt;
}

// Anything but an array of exactly two numbers counts as no stored origin.
std::optional<QPointF> storedOrigin(const UserDefaults &defaults)
{
    const auto array = defaults.arrayValue(QLatin1String(MainWindowFrame::originKey));
    if (!array || array->size() != 2)
        return std::nullopt;
    const auto x = number(array->at(0));
    const auto y = number(array->at(1));
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

qreal area(const QRectF &rect)
{
    return rect.width() * rect.height();
}

// Wholly inside `visible` when it fits; otherwise on its left (or bottom) edge.
QPointF clampInto(const QRectF &visible, QPointF origin, QSizeF size)
{
    // With visible from 0 to 1000 and a width of 300, an origin of 900 gives min(700, 900) = 700.
    // A width of 1200 gives min(0, 900) = 0, the left edge.
    const qreal x =
        std::min(std::max(visible.left(), visible.right() - size.width()), std::max(origin.x(), visible.left()));
    const qreal y =
        std::min(std::max(visible.top(), visible.bottom() - size.height()), std::max(origin.y(), visible.top()));
    return {x, y};
}

} // namespace

MainWindowFrame::MainWindowFrame(UserDefaults &defaults, const Screens &screens)
    : m_defaults(defaults)
    , m_screens(screens)
{}

qreal MainWindowFrame::mainHeight() const
{
    const auto visible = m_screens.mainVisibleFrame();
    const qreal available = visible ? visible->height() - heightReserve : heightWithoutScreen;
    // A low or missing screen never takes the height below the minimum; layout() does the cutting
    // to the screen.
    if (available < minimumHeight)
        return minimumHeight + menuStrip;
    return std::min(available, maximumHeight) + menuStrip;
}

// QRectF's "top" is its smaller y, which in these coordinates is the bottom edge.
std::optional<QPointF> MainWindowFrame::restoredWindowOrigin(QSizeF size) const
{
    const auto origin = storedOrigin(m_defaults);
    if (!origin)
        return std::nullopt;
    const QRectF candidate(*origin, size);
    std::optional<QRectF> chosen;
    qreal chosenArea = 0;
    for (const QRectF &visible : m_screens.visibleFrames()) {
        const QRectF overlap = visible.intersected(candidate);
        if (overlap.isEmpty())
            continue;
        // The screen showing most of the window wins, and the first listed wins a tie. An origin
        // that overlaps no screen, as after a display was unplugged, is not restored.
        if (!chosen || area(overlap) > chosenArea) {
            chosen = visible;
            chosenArea = area(overlap);
        }
    }
    if (!chosen)
        return std::nullopt;
    return clampInto(*chosen, *origin, size);
}

QRectF MainWindowFrame::mainWindowFrame(const QRectF &visible) const
{
    const QSizeF size(mainWidth, mainHeight());
    if (const auto origin = restoredWindowOrigin(size))
        return {*origin, size};
    return {QPointF(visible.center().x() - mainWidth / 2, visible.bottom() - topMargin - size.height()), size};
}

MainWindowFrame::Layout MainWindowFrame::layout(bool compact, std::optional<QRectF> visible) const
{
    const QSizeF size = compact ? compactSize : QSizeF(mainWidth, mainHeight());
    if (!visible)
        return {size, std::nullopt};
    // Only the frame is cut to the screen's height; the size returned beside it stays whole.
    const QSizeF placed(size.width(), std::min(size.height(), visible->height()));
    QPointF origin(visible->center().x() - placed.width() / 2, 0);
    if (compact) {
        origin.setY(visible->center().y() - placed.height() / 2);
    } else {
        // The larger y is the screen's upper edge here, so margin and height are subtracted to
        // reach the window's lower edge.
        origin.setY(visible->bottom() - topMargin - placed.height());
        if (const auto restored = restoredWindowOrigin(placed))
            origin = *restored;
    }
    return {size, QRectF(origin, placed)};
}

bool MainWindowFrame::hasMainWidth(qreal width)
{
    return std::abs(width - mainWidth) < tolerance;
}

// Stored as x, then y, the order storedOrigin() reads them in.
void MainWindowFrame::rememberOrigin(QPointF origin)
{
    m_defaults.setArray(QLatin1String(originKey), {PropertyValue(origin.x()), PropertyValue(origin.y())});
}

} // namespace quillmoss
