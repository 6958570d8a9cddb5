/*
 * Offers the themes to QML as raw strings, names and colours. Each lookup first turns the raw
 * string into a theme, with grey for an unknown one, then asks AppThemes and converts the answer
 * to a QColor. Nothing is cached here, so a language switch needs only a signal.
 */
#include "ui/foundation/ThemeCatalogue.h"

#include "ui/foundation/AppTheme.h"
#include "ui/foundation/Foundation.h"

namespace quillmoss {

namespace {
AppTheme themeOf(const QString &raw)
{
    return AppThemes::fromStored(raw).value_or(AppTheme::grey);
}
} // namespace

ThemeCatalogue::ThemeCatalogue(const AppLanguage &language, QObject *parent)
    : QObject(parent)
{
    // names() builds its map anew at each read, so this signal is enough to make bindings fetch
    // the translated names.
    connect(&language, &AppLanguage::changed, this, &ThemeCatalogue::namesChanged);
}

QStringList ThemeCatalogue::all() const
{
    QStringList raws;
    for (const AppTheme theme : allCases<AppTheme>())
        raws.append(rawValue(theme));
    return raws;
}

QVariantMap ThemeCatalogue::names() const
{
    QVariantMap names;
    // A QVariantMap sorts by key, so the order of the themes has to come from all().
    for (const AppTheme theme : allCases<AppTheme>())
        names.insert(rawValue(theme), AppThemes::displayName(theme));
    return names;
}

QColor ThemeCatalogue::swatch(const QString &raw) const
{
    return AppThemes::swatch(themeOf(raw)).toQColor();
}

bool ThemeCatalogue::tintsGround(const QString &raw) const
{
    // False for an unknown raw value too, since that has already become grey.
    return themeOf(raw) != AppTheme::grey;
}

QColor ThemeCatalogue::background(const QString &raw, bool dark) const
{
    return AppThemes::backgroundColor(themeOf(raw), dark).toQColor();
}

QColor ThemeCatalogue::glassTintStart(const QString &raw, bool dark) const
{
    return AppThemes::glassTintStart(themeOf(raw), dark).toQColor();
}

QColor ThemeCatalogue::glassTintEnd(const QString &raw, bool dark) const
{
    return AppThemes::glassTintEnd(themeOf(raw), dark).toQColor();
}

ThemeCatalogue *ThemeCatalogue::create(QQmlEngine *engine, QJSEngine *)
{
    return Foundation::singleton(engine, &Foundation::themes);
}

} // namespace quillmoss
