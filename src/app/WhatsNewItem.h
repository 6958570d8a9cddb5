#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// One entry of the What's New sheet's grid of further changes. The texts are catalogue keys
// (the English text), translated when the sheet shows them.
struct WhatsNewItem {
    // Symbol name of the entry's icon.
    QString symbol;
    QString title;
    QString detail;
    // A tag after the title; none for no tag.
    std::optional<QString> badge;
};

} // namespace quillmoss
