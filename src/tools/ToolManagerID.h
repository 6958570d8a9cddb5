#pragma once

#include "core/RawEnum.h"

#include <QHashFunctions>
#include <QString>

namespace quillmoss {

// The package managers whose command-line tools are checked and updated. The raw value is
// the stored form (the enabled managers, the card order, a move file).
enum class ToolManagerID { homebrew, npm, pnpm, uv };

template <>
struct EnumCases<ToolManagerID> {
    static constexpr std::array<std::pair<ToolManagerID, const char16_t *>, 4> table{{
        {ToolManagerID::homebrew, u"homebrew"},
        {ToolManagerID::npm, u"npm"},
        {ToolManagerID::pnpm, u"pnpm"},
        {ToolManagerID::uv, u"uv"},
    }};
};

// Lets a set of managers be a QSet.
inline size_t qHash(ToolManagerID manager, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(manager), seed);
}

// The manager's name as the user knows it: "Homebrew", "npm", "pnpm", "uv". A product name,
// never translated.
QString displayName(ToolManagerID manager);

} // namespace quillmoss
