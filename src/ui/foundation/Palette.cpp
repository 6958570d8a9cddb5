/*
 * Reads each colour afresh from the theme kept in memory and the appearance at the time of the
 * call, so no colour is cached. A new stored theme or a switch between dark and light ends in
 * `changed`, on which views read their colours again.
 */
#include "ui/foundation/Palette.h"

#include "platform/UserDefaults.h"
#include "ui/foundation/AppAppearance.h"
#include "ui/foundation/Foundation.h"

namespace quillmoss {

Palette::Palette(const UserDefaults &defaults, const AppAppearance &appearance, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_appearance(appearance)
    , m_theme(AppThemes::fromStored(defaults.stringValue(QString::fromUtf16(AppThemes::storageKey))))
{
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == QStringView(AppThemes::storageKey))
            readTheme();
    });
    connect(&appearance, &AppAppearance::darkChanged, this, &Palette::changed);
}

QColor Palette::color(PaletteName name) const
{
    return paletteColor(name, m_appearance.isDark(), m_theme).toQColor();
}

Palette *Palette::create(QQmlEngine *engine, QJSEngine *)
{
    return Foundation::singleton(engine, &Foundation::palette);
}

void Palette::readTheme()
{
    const auto theme = AppThemes::fromStored(m_defaults.stringValue(QString::fromUtf16(AppThemes::storageKey)));
    // A rewritten setting that still maps to the same theme, or again to none, signals nothing.
    if (theme == m_theme)
        return;
    // Set before the signal, because bindings read the colours back while it is being emitted.
    m_theme = theme;
    Q_EMIT changed();
}

} // namespace quillmoss
