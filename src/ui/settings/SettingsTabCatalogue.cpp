/*
 * Turns the settings tabs into strings and maps that views can read. Each read builds its answer
 * anew, and the language's change signal is passed on so that bindings on the titles read again.
 */
#include "ui/settings/SettingsTabCatalogue.h"

#include "ui/foundation/Foundation.h"
#include "ui/settings/SettingsTab.h"

namespace quillmoss {

SettingsTabCatalogue::SettingsTabCatalogue(const AppLanguage &language, QObject *parent)
    : QObject(parent)
{
    connect(&language, &AppLanguage::changed, this, &SettingsTabCatalogue::titlesChanged);
}

QStringList SettingsTabCatalogue::all()
{
    QStringList raws;
    for (const SettingsTab tab : allCases<SettingsTab>())
        raws.append(rawValue(tab));
    return raws;
}

QVariantMap SettingsTabCatalogue::titles()
{
    // A QVariantMap sorts by key, so the tab order is lost here; all() carries it.
    QVariantMap titles;
    for (const SettingsTab tab : allCases<SettingsTab>())
        titles.insert(rawValue(tab), title(tab));
    return titles;
}

QString SettingsTabCatalogue::symbol(const QString &raw)
{
    const auto tab = fromRawValue<SettingsTab>(raw);
    // The qualified name reaches the free function; a plain symbol would find this member.
    return tab ? quillmoss::symbol(*tab) : QString();
}

SettingsTabCatalogue *SettingsTabCatalogue::create(QQmlEngine *engine, QJSEngine *)
{
    const AppLanguage *language = Foundation::singleton(engine, &Foundation::language);
    return language ? new SettingsTabCatalogue(*language) : nullptr;
}

} // namespace quillmoss
