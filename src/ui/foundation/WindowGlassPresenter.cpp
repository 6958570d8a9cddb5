/*
 * Works out the two gradient colours and the opacity of a window's glass tint. Every getter
 * derives its value from now(), a snapshot of the theme, appearance and minimum tint, while
 * `m_shown` keeps the last snapshot that was signalled. Setters and the signals of the palette and
 * appearance all lead to update(), which compares the two and decides whether the change fades.
 * The palette, appearance and motion come from the constructor or, in QML, from the engine's
 * foundation on completion.
 */
#include "ui/foundation/WindowGlassPresenter.h"

#include "ui/foundation/AppAppearance.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/Motion.h"
#include "ui/foundation/Palette.h"

#include <QQmlEngine>
#include <QQmlInfo>

#include <algorithm>

namespace quillmoss {

double WindowGlassPresenter::tintOpacity(std::optional<AppTheme> theme, double minimumTint, bool reduceTransparency)
{
    if (reduceTransparency)
        return 1;
    const double base = !theme || *theme == AppTheme::grey ? 0.15 : 0.78;
    // The larger of the theme's own value and the window's minimum counts: a minimum of 0.3 lifts
    // grey from 0.15 to 0.3 but leaves a coloured theme at 0.78. The clamp keeps a minimum above 1
    // from giving an invalid alpha.
    return std::clamp(std::max(base, minimumTint), 0.0, 1.0);
}

WindowGlassPresenter::WindowGlassPresenter(QObject *parent)
    : QObject(parent)
{}

WindowGlassPresenter::WindowGlassPresenter(Palette &palette, AppAppearance &appearance, Motion &motion, QObject *parent)
    : QObject(parent)
{
    use(&palette, &appearance, &motion);
}

void WindowGlassPresenter::setMinimumTint(double minimum)
{
    if (minimum == m_minimumTint)
        return;
    m_minimumTint = minimum;
    update();
}

void WindowGlassPresenter::setTheme(const QString &raw)
{
    if (raw == m_themeOverride)
        return;
    m_themeOverride = raw;
    update();
}

QColor WindowGlassPresenter::startColor() const
{
    return stop(true);
}

QColor WindowGlassPresenter::endColor() const
{
    return stop(false);
}

double WindowGlassPresenter::opacity() const
{
    const State state = now();
    return tintOpacity(state.theme, state.minimumTint, state.reduceTransparency);
}

void WindowGlassPresenter::componentComplete()
{
    // Already set up by the other constructor; running use() again would connect the signals
    // twice.
    if (m_palette)
        return;
    if (Foundation *foundation = Foundation::of(qmlEngine(this)))
        use(&foundation->palette(), &foundation->appearance(), &foundation->motion());
    else
        qmlWarning(this) << "WindowGlassPresenter needs an engine with the foundation attached";
}

void WindowGlassPresenter::use(Palette *palette, AppAppearance *appearance, Motion *motion)
{
    m_palette = palette;
    m_appearance = appearance;
    m_motion = motion;
    connect(palette, &Palette::changed, this, &WindowGlassPresenter::update);
    connect(appearance, &AppAppearance::accessibilityChanged, this, &WindowGlassPresenter::update);
    // Recorded before the signal, so the next update() compares with what is on screen. The first
    // colours appear without a fade, as this path leaves `m_transition` alone.
    m_shown = now();
    Q_EMIT changed();
}

WindowGlassPresenter::State WindowGlassPresenter::now() const
{
    State state;
    state.minimumTint = m_minimumTint;
    if (!m_themeOverride.isEmpty())
        state.theme = AppThemes::fromStored(m_themeOverride);
    else if (m_palette)
        state.theme = m_palette->theme();
    // Until use() has run there is no appearance, and the light, transparent defaults of State
    // stand.
    if (m_appearance) {
        state.dark = m_appearance->isDark();
        state.reduceTransparency = m_appearance->reduceTransparency();
    }
    return state;
}

// The light and dark values switch at once, as the system switches them; what the user chose
// (a theme, Reduce Transparency, the window's minimum) fades.
void WindowGlassPresenter::update()
{
    // A signal that leaves the snapshot as it was stops here, such as a new palette theme while an
    // override is set.
    const State state = now();
    if (state == m_shown)
        return;
    const bool chosen = state.theme != m_shown.theme || state.reduceTransparency != m_shown.reduceTransparency
                        || state.minimumTint != m_shown.minimumTint;
    m_shown = state;
    // A switch to dark alone gives 0, so it is instant; if the theme changes in the same update,
    // both fade together.
    const int transition = chosen && m_motion ? m_motion->duration(fadeSeconds) : 0;
    // Signalled ahead of `changed`, so an animation bound to it has its new duration before the
    // colours move.
    if (transition != m_transition) {
        m_transition = transition;
        Q_EMIT transitionChanged();
    }
    Q_EMIT changed();
}

QColor WindowGlassPresenter::stop(bool first) const
{
    const State state = now();
    // A missing theme is drawn as grey, in step with tintOpacity().
    const AppTheme theme = state.theme.value_or(AppTheme::grey);
    const SrgbColor color =
        first ? AppThemes::glassTintStart(theme, state.dark) : AppThemes::glassTintEnd(theme, state.dark);
    QColor result = color.toQColor();
    result.setAlphaF(float(tintOpacity(state.theme, state.minimumTint, state.reduceTransparency)));
    return result;
}

} // namespace quillmoss
