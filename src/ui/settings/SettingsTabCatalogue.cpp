#include "ui/settings/SettingsTabCatalogue.h"

#include "ui/settings/SettingsTab.h"

namespace quillmoss {

QStringList SettingsTabCatalogue::all()
{
    QStringList raws;
    for (const SettingsTab tab : allCases<SettingsTab>())
        raws.append(rawValue(tab));
    return raws;
}

QString SettingsTabCatalogue::title(const QString &raw)
{
    const auto tab = fromRawValue<SettingsTab>(raw);
    return tab ? quillmoss::title(*tab) : QString();
}

QString SettingsTabCatalogue::symbol(const QString &raw)
{
    const auto tab = fromRawValue<SettingsTab>(raw);
    return tab ? quillmoss::symbol(*tab) : QString();
}

} // namespace quillmoss
