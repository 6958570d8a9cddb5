#pragma once

#include "ui/window/ShortcutBinding.h"

class QKeyEvent;

namespace quillmoss {

// What a key pressed into a recording shortcut field means.
struct KeyCapture {
    enum class Kind {
        // Recording ends with no change.
        Cancel,
        // A key that types nothing: recording goes on silently.
        Ignore,
        // No command, option or control held: the system beep, and recording goes on.
        Beep,
        // `binding` is captured and recording ends.
        Binding,
    };

    Kind kind = Kind::Ignore;
    ShortcutBinding binding;

    static KeyCapture translate(const QKeyEvent &event);
};

} // namespace quillmoss
