#pragma once

#include "ui/foundation/AppTheme.h"
#include "ui/foundation/PaletteColors.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// One read-only colour property of the palette; moc expands it because it is defined before
// the class that uses it.
#define QUILLMOSS_PALETTE_COLOR(colorName)                                                                             \
    Q_PROPERTY(QColor colorName READ colorName NOTIFY changed)                                                         \
public:                                                                                                                \
    QColor colorName() const                                                                                           \
    {                                                                                                                  \
        return color(PaletteName::colorName);                                                                          \
    }                                                                                                                  \
                                                                                                                       \
private:

namespace quillmoss {

class AppAppearance;
class UserDefaults;

// The palette for views: one property per named colour, in the appearance drawn now and the
// theme chosen now. The theme is kept in memory and follows "appTheme" through the defaults'
// change notice; every colour signals `changed` when the theme or the appearance changes.
//
// Views know it as AppPalette: QtQuick has a Palette type of its own, and a name two imports
// share resolves by their order.
class Palette final : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppPalette)
    QML_SINGLETON
    QUILLMOSS_PALETTE_COLOR(canvas)
    QUILLMOSS_PALETTE_COLOR(canvasEdge)
    QUILLMOSS_PALETTE_COLOR(surface)
    QUILLMOSS_PALETTE_COLOR(control)
    QUILLMOSS_PALETTE_COLOR(controlStrong)
    QUILLMOSS_PALETTE_COLOR(ink)
    QUILLMOSS_PALETTE_COLOR(inkSoft)
    QUILLMOSS_PALETTE_COLOR(inkSecondary)
    QUILLMOSS_PALETTE_COLOR(inkBody)
    QUILLMOSS_PALETTE_COLOR(inkFaint)
    QUILLMOSS_PALETTE_COLOR(accent)
    QUILLMOSS_PALETTE_COLOR(accentFill)
    QUILLMOSS_PALETTE_COLOR(onAccent)
    QUILLMOSS_PALETTE_COLOR(accentWash)
    QUILLMOSS_PALETTE_COLOR(alert)
    QUILLMOSS_PALETTE_COLOR(onAlert)
    QUILLMOSS_PALETTE_COLOR(hairline)
    QUILLMOSS_PALETTE_COLOR(border)
    QUILLMOSS_PALETTE_COLOR(hover)
    // What stands for the system's regular material where glass falls back to it: the surface,
    // faint enough that a label on any glass stays readable.
    Q_PROPERTY(QColor material READ material NOTIFY changed)
public:
    static constexpr double materialOpacity = 0.3;

    // `defaults` and `appearance` must outlive it.
    Palette(const UserDefaults &defaults, const AppAppearance &appearance, QObject *parent = nullptr);

    QColor color(PaletteName name) const;
    QColor material() const;
    // The theme the colours are tinted by; none for a stored value that names no theme.
    std::optional<AppTheme> theme() const { return m_theme; }

    static Palette *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    void changed();

private:
    void readTheme();

    const UserDefaults &m_defaults;
    const AppAppearance &m_appearance;
    std::optional<AppTheme> m_theme;
};

} // namespace quillmoss

#undef QUILLMOSS_PALETTE_COLOR
