/*
 * Feeds a QML button its look. Setters store the inputs and emit the one shared signal, and the
 * getters build a fresh ButtonLook from the current state on each read, so no derived value can go
 * stale. Colours also need a palette, which comes either through the constructor or from the
 * engine's foundation once the component is complete; the palette's own changes are passed on as
 * the same signal.
 */
#include "ui/foundation/ButtonLookPresenter.h"

#include "ui/foundation/Foundation.h"
#include "ui/foundation/Palette.h"

#include <QQmlEngine>
#include <QQmlInfo>

#include <cmath>

namespace quillmoss {

namespace {

// Reads an optional number from QML: undefined, null, values that don't convert, NaN and
// infinities all count as none.
std::optional<double> numberIn(const QVariant &value)
{
    bool ok = false;
    const double number = value.isValid() && !value.isNull() ? value.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Zero and negative numbers count as none too, so a font size of 0 keeps the kind's own size.
std::optional<double> positiveIn(const QVariant &value)
{
    const std::optional<double> number = numberIn(value);
    return number && *number > 0 ? number : std::nullopt;
}

} // namespace

ButtonLookPresenter::ButtonLookPresenter(QObject *parent)
    : QObject(parent)
{}

ButtonLookPresenter::ButtonLookPresenter(Palette &palette, QObject *parent)
    : QObject(parent)
{
    use(&palette);
}

void ButtonLookPresenter::setKind(const QString &kind)
{
    const std::optional<QMButtonKind> known = fromRawValue<QMButtonKind>(kind);
    // Warns before the comparison below, so an unknown name is reported even when the button is
    // already primary and nothing changes.
    if (!known)
        qmlWarning(this) << "no button kind " << kind << "; it draws as primary";
    const QMButtonKind value = known.value_or(QMButtonKind::primary);
    if (value == m_kind)
        return;
    m_kind = value;
    Q_EMIT changed();
}

void ButtonLookPresenter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT changed();
}

void ButtonLookPresenter::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    Q_EMIT changed();
}

void ButtonLookPresenter::setFontSize(const QVariant &size)
{
    // Stored as given and signalled on each write, even of an equal value; titleSize judges it
    // when read.
    m_fontSize = size;
    Q_EMIT changed();
}

void ButtonLookPresenter::setMinWidth(const QVariant &width)
{
    m_minWidth = width;
    Q_EMIT changed();
}

void ButtonLookPresenter::setProgress(const QVariant &progress)
{
    m_progress = progress;
    Q_EMIT changed();
}

QColor ButtonLookPresenter::labelColor() const
{
    return color(look().label, 1);
}

QColor ButtonLookPresenter::fillColor() const
{
    const ButtonLook now = look();
    return color(now.fill, now.fillOpacity);
}

QColor ButtonLookPresenter::outlineColor() const
{
    const ButtonLook now = look();
    return color(now.outline, now.outlineOpacity);
}

QColor ButtonLookPresenter::glassTint() const
{
    return color(look().glassTint, 1);
}

double ButtonLookPresenter::titleSize() const
{
    return positiveIn(m_fontSize).value_or(look().titleSize);
}

double ButtonLookPresenter::contentMinimumWidth() const
{
    return ButtonLook::contentMinimumWidth(positiveIn(m_minWidth));
}

bool ButtonLookPresenter::hasProgress() const
{
    return numberIn(m_progress).has_value();
}

double ButtonLookPresenter::progressFraction() const
{
    // Without a progress this is 0, the same as for a progress of 0; hasProgress tells the two
    // apart.
    return ButtonLook::progressFraction(numberIn(m_progress).value_or(0));
}

void ButtonLookPresenter::componentComplete()
{
    // A palette given to the constructor wins over the foundation's.
    if (m_palette)
        return;
    if (Foundation *foundation = Foundation::of(qmlEngine(this)))
        use(&foundation->palette());
    else
        qmlWarning(this) << "ButtonLook needs an engine with the foundation attached";
}

void ButtonLookPresenter::use(Palette *palette)
{
    m_palette = palette;
    // Palette changes reach the view through this connection. An earlier palette is not
    // disconnected, so this is meant to run once per presenter.
    connect(palette, &Palette::changed, this, &ButtonLookPresenter::changed);
    Q_EMIT changed();
}

QColor ButtonLookPresenter::color(std::optional<PaletteName> name, double opacity) const
{
    // Until a palette is set, or after it is destroyed, colours read as clear instead of failing.
    if (!name || !m_palette)
        return Qt::transparent;
    QColor color = m_palette->color(*name);
    // Scales the palette colour's own alpha rather than replacing it: an alpha of 0.5 drawn at 0.6
    // becomes 0.3.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace quillmoss
