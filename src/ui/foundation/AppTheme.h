#pragma once

#include "core/RawEnum.h"
#include "ui/foundation/SrgbColor.h"

#include <QString>

#include <array>
#include <optional>

namespace quillmoss {

// The colour themes the user picks from, in the picker's order. The choice is stored under
// "appTheme" as its raw value; the default is grey.
enum class AppTheme { grey, green, blue, purple, amber, pink, red, orange };

template <>
struct EnumCases<AppTheme> {
    static constexpr std::array<std::pair<AppTheme, const char16_t *>, 8> table{{
        {AppTheme::grey, u"grey"},
        {AppTheme::green, u"green"},
        {AppTheme::blue, u"blue"},
        {AppTheme::purple, u"purple"},
        {AppTheme::amber, u"amber"},
        {AppTheme::pink, u"pink"},
        {AppTheme::red, u"red"},
        {AppTheme::orange, u"orange"},
    }};
};

namespace AppThemes {

inline constexpr const char16_t *storageKey = u"appTheme";

// The theme a stored text names: only one of the eight raw values exactly (case counts);
// anything else is no theme.
std::optional<AppTheme> fromStored(const std::optional<QString> &stored);

// The name in the app language.
QString displayName(AppTheme theme);
SrgbColor swatch(AppTheme theme);
// The window and page ground, and the two stops of the window glass tint.
SrgbColor backgroundColor(AppTheme theme, bool dark);
SrgbColor glassTintStart(AppTheme theme, bool dark);
SrgbColor glassTintEnd(AppTheme theme, bool dark);

} // namespace AppThemes

} // namespace quillmoss
