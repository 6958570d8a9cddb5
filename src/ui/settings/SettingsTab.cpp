/*
 * Maps a stored text to a tab, and a tab to the title and symbol it is shown with. Both switches
 * go without a default branch, so a compiler can warn about a tab that lacks an entry.
 */
#include "ui/settings/SettingsTab.h"

#include <QCoreApplication>

namespace quillmoss {

namespace SettingsTabs {

SettingsTab fromStored(const std::optional<QString> &stored)
{
    // Nothing stored and an unknown text such as "General", with its capital, both end at the
    // General tab.
    if (!stored)
        return SettingsTab::general;
    return fromRawValue<SettingsTab>(*stored).value_or(SettingsTab::general);
}

} // namespace SettingsTabs

QString title(SettingsTab tab)
{
    // QT_TRANSLATE_NOOP only marks the literal for extraction; the lookup happens in the return
    // below, on each call, so the title follows the current language.
    const char *english = "";
    switch (tab) {
    case SettingsTab::general:
        english = QT_TRANSLATE_NOOP("Quillmoss", "General");
        break;
    case SettingsTab::updates:
        english = QT_TRANSLATE_NOOP("Quillmoss", "Updates");
        break;
    case SettingsTab::sources:
        english = QT_TRANSLATE_NOOP("Quillmoss", "Sources");
        break;
    case SettingsTab::appearance:
        english = QT_TRANSLATE_NOOP("Quillmoss", "Appearance");
        break;
    case SettingsTab::shortcuts:
        english = QT_TRANSLATE_NOOP("Quillmoss", "Shortcuts");
        break;
    case SettingsTab::about:
        english = QT_TRANSLATE_NOOP("Quillmoss", "About");
        break;
    }
    return QCoreApplication::translate("Quillmoss", english);
}

QString symbol(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("gearshape");
    case SettingsTab::updates:
        return QStringLiteral("arrow.down.circle");
    case SettingsTab::sources:
        return QStringLiteral("tray.2");
    case SettingsTab::appearance:
        return QStringLiteral("paintbrush");
    case SettingsTab::shortcuts:
        return QStringLiteral("command");
    case SettingsTab::about:
        return QStringLiteral("info.circle");
    }
    // Reached only by a value outside the enum's cases, which gets a null string.
    return {};
}

} // namespace quillmoss
