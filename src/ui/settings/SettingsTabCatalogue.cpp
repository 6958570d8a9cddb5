#include "ui/settings/SettingsTabCatalogue.h"

#include "ui/foundation/Foundation.h"
#include "ui/settings/SettingsTab.h"

namespace quillmoss {

QStringList SettingsTabCatalogue::all()
{
    QStringList raws;
    for (const SettingsTab tab : allCases<SettingsTab>())
        raws.append(rawValue(tab));
    return raws;
}

QVariantMap SettingsTabCatalogue::titles()
{
    QVariantMap titles;
    for (const SettingsTab tab : allCases<SettingsTab>())
        titles.insert(rawValue(tab), title(tab));
    return titles;
}

QString SettingsTabCatalogue::symbol(const QString &raw)
{
    const auto tab = fromRawValue<SettingsTab>(raw);
    return tab ? quillmoss::symbol(*tab) : QString();
}

SettingsTabCatalogue *SettingsTabCatalogue::create(QQmlEngine *engine, QJSEngine *)
{
    auto *catalogue = new SettingsTabCatalogue;
    if (const AppLanguage *language = Foundation::singleton(engine, &Foundation::language))
        connect(language, &AppLanguage::changed, catalogue, &SettingsTabCatalogue::titlesChanged);
    return catalogue;
}

} // namespace quillmoss
