#pragma once

#include "core/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace quillmoss {

// The tabs of the Settings window, in the order of its tab bar. The raw value (the case's name)
// is what "settings.tab" stores.
enum class SettingsTab { general, updates, sources, appearance, shortcuts, about };

template <>
struct EnumCases<SettingsTab> {
    static constexpr std::array<std::pair<SettingsTab, const char16_t *>, 6> table{{
        {SettingsTab::general, u"general"},
        {SettingsTab::updates, u"updates"},
        {SettingsTab::sources, u"sources"},
        {SettingsTab::appearance, u"appearance"},
        {SettingsTab::shortcuts, u"shortcuts"},
        {SettingsTab::about, u"about"},
    }};
};

namespace SettingsTabs {

inline constexpr const char16_t *storageKey = u"settings.tab";

// The tab a stored text names: one of the six raw values exactly (case counts); anything else,
// or nothing stored, is the General tab.
SettingsTab fromStored(const std::optional<QString> &stored);

} // namespace SettingsTabs

// In the app language.
QString title(SettingsTab tab);
// The symbol of its button in the tab bar.
QString symbol(SettingsTab tab);

} // namespace quillmoss
