#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillmoss {

class Screens;
class UserDefaults;

// Where the main window goes and how big it is: one fixed size per layout (the compact
// first-run layout and the main one, as tall as the screen allows within bounds), placed
// where the user last put it when that still lies on a present screen, else top-centred.
// Coordinates are the screens' (y up); sizes are the window's content.
class MainWindowFrame
{
public:
    static constexpr auto originKey = "mainWindowOrigin";
    static constexpr qreal mainWidth = 1180;
    static constexpr QSizeF compactSize{716, 566};
    // Room kept for panels and docks above and below the window.
    static constexpr qreal heightReserve = 156;
    static constexpr qreal minimumHeight = 640;
    static constexpr qreal maximumHeight = 860;
    // The strip at the top of the window that holds its menus, on top of the content's height.
    static constexpr qreal menuStrip = 32;
    static constexpr qreal heightWithoutScreen = 704;
    static constexpr qreal topMargin = 24;
    static constexpr qreal tolerance = 1;

    struct Layout {
        // Also the window's minimum and maximum size.
        QSizeF size;
        // None without a screen: only the size limits apply then.
        std::optional<QRectF> frame;
    };

    // Both must outlive it.
    MainWindowFrame(UserDefaults &defaults, const Screens &screens);

    // The main layout's height, from the primary screen's visible height.
    qreal mainHeight() const;
    // The remembered origin for a window of `size`, pulled wholly inside the visible frame it
    // overlaps most (the first one on a tie); none when nothing usable is remembered or it
    // lies off every screen.
    std::optional<QPointF> restoredWindowOrigin(QSizeF size) const;
    // The main layout's frame on the screen whose visible frame is `visible`.
    QRectF mainWindowFrame(const QRectF &visible) const;
    // What a layout sets on a window whose screen has the visible frame `visible`: the
    // compact layout centred, the main one at its remembered origin or top-centred, never
    // taller than the screen.
    Layout layout(bool compact, std::optional<QRectF> visible) const;

    // Whether a window this wide is in the main layout, whose origin is remembered.
    static bool hasMainWidth(qreal width);
    void rememberOrigin(QPointF origin);

private:
    UserDefaults &m_defaults;
    const Screens &m_screens;
};

} // namespace quillmoss
