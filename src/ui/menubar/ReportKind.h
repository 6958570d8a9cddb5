#pragma once

#include "core/RawEnum.h"
#include <array>
#include <utility>

namespace quillmoss {

// What went wrong, as the user says it in a problem report; the raw values are the case names.
enum class ReportKind { missed, wrong, failed, support };

template <>
struct EnumCases<ReportKind> {
    static constexpr std::array<std::pair<ReportKind, const char16_t *>, 4> table{{
        {ReportKind::missed, u"missed"},
        {ReportKind::wrong, u"wrong"},
        {ReportKind::failed, u"failed"},
        {ReportKind::support, u"support"},
    }};
};

} // namespace quillmoss
