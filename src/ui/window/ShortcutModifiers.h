#pragma once

#include <QtGlobal>

namespace quillmoss {

// The modifier keys of a binding as stored: bits beyond the four known ones travel along
// unchanged, but are never shown and never reach a key sequence.
struct ShortcutModifiers {
    enum Bit : qint64 { command = 1, shift = 2, option = 4, control = 8 };

    qint64 rawValue = 0;

    bool contains(Bit bit) const { return (rawValue & bit) != 0; }
    friend bool operator==(const ShortcutModifiers &, const ShortcutModifiers &) = default;
};

} // namespace quillmoss
