#pragma once

#include "core/RawEnum.h"

namespace quillmoss {

// The warning tag a tool row may carry.
enum class ToolRisk {
    major,      // a new major version: the tool may behave differently
    service,    // runs in the background; updating it can affect what it serves
    dependency, // Homebrew installed it for other formulae, which may be affected
};

template <>
struct EnumCases<ToolRisk> {
    static constexpr std::array<std::pair<ToolRisk, const char16_t *>, 3> table{{
        {ToolRisk::major, u"major"},
        {ToolRisk::service, u"service"},
        {ToolRisk::dependency, u"dependency"},
    }};
};

} // namespace quillmoss
