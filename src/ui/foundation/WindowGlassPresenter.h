#pragma once

#include "ui/foundation/AppTheme.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

class AppAppearance;
class Motion;
class Palette;

// The tint of a window's glass: the theme's two stops in the appearance drawn now, drawn at an
// opacity that follows the theme (a light wash for grey, a strong one for the coloured themes),
// never below the window's minimum and full under Reduce Transparency. A change of theme or of
// Reduce Transparency fades over `transition`; a change of appearance is instant.
class WindowGlassPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double minimumTint READ minimumTint WRITE setMinimumTint NOTIFY changed)
    // A raw theme to show instead of the chosen one (a gallery of themes); empty for the chosen.
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY changed)
    Q_PROPERTY(QColor startColor READ startColor NOTIFY changed)
    Q_PROPERTY(QColor endColor READ endColor NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    // In milliseconds, for the change the colours signal next; set before they signal it.
    Q_PROPERTY(int transition READ transition NOTIFY transitionChanged)
public:
    // The opacity of the tint: 0.15 for grey (and no theme), 0.78 for the others, at least
    // `minimumTint`, and 1 under Reduce Transparency.
    static double tintOpacity(std::optional<AppTheme> theme, double minimumTint, bool reduceTransparency);
    static constexpr double fadeSeconds = 0.35;

    // In QML the palette, appearance and motion are those of the engine's foundation.
    explicit WindowGlassPresenter(QObject *parent = nullptr);
    // All three must outlive it.
    WindowGlassPresenter(Palette &palette, AppAppearance &appearance, Motion &motion, QObject *parent = nullptr);

    double minimumTint() const { return m_minimumTint; }
    void setMinimumTint(double minimum);
    QString theme() const { return m_themeOverride; }
    void setTheme(const QString &raw);

    QColor startColor() const;
    QColor endColor() const;
    double opacity() const;
    int transition() const { return m_transition; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void transitionChanged();

private:
    struct State {
        std::optional<AppTheme> theme;
        bool dark = false;
        bool reduceTransparency = false;
        double minimumTint = 0;
        friend bool operator==(const State &, const State &) = default;
    };

    void use(Palette *palette, AppAppearance *appearance, Motion *motion);
    State now() const;
    void update();
    QColor stop(bool first) const;

    QPointer<Palette> m_palette;
    QPointer<AppAppearance> m_appearance;
    QPointer<Motion> m_motion;
    double m_minimumTint = 0;
    QString m_themeOverride;
    State m_shown;
    int m_transition = 0;
};

} // namespace quillmoss
