#pragma once

#include "core/RawEnum.h"

#include <QObject>

namespace quillmoss {

// Holds the pages' enum alone, so that views can name its cases (SheetTab.Updates) without the
// whole program's namespace becoming a meta-object.
namespace SheetPages {
Q_NAMESPACE

// The pages of the main window, in their order.
enum class SheetTab { Apps, Updates, Ignored, Tools, History, Backups };
Q_ENUM_NS(SheetTab)

} // namespace SheetPages

using SheetPages::SheetTab;

template <>
struct EnumCases<SheetTab> {
    static constexpr std::array<std::pair<SheetTab, const char16_t *>, 6> table{{
        {SheetTab::Apps, u"apps"},
        {SheetTab::Updates, u"updates"},
        {SheetTab::Ignored, u"ignored"},
        {SheetTab::Tools, u"tools"},
        {SheetTab::History, u"history"},
        {SheetTab::Backups, u"backups"},
    }};
};

} // namespace quillmoss
