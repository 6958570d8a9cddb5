#pragma once

#include "core/RawEnum.h"

namespace quillmoss {

// The pages of the main window, in their order.
enum class SheetTab { apps, updates, ignored, tools, history, backups };

template <>
struct EnumCases<SheetTab> {
    static constexpr std::array<std::pair<SheetTab, const char16_t *>, 6> table{{
        {SheetTab::apps, u"apps"},
        {SheetTab::updates, u"updates"},
        {SheetTab::ignored, u"ignored"},
        {SheetTab::tools, u"tools"},
        {SheetTab::history, u"history"},
        {SheetTab::backups, u"backups"},
    }};
};

} // namespace quillmoss
