#pragma once

#include "core/DecodeError.h"
#include "core/Result.h"
#include "ui/window/ShortcutModifiers.h"

#include <QJsonObject>
#include <QKeySequence>
#include <QString>

namespace quillmoss {

class JsonDecoder;

// A key combination: `key` is what the key types with no modifier but shift, lower-cased, or
// one of the names "return", "delete", "space" and "escape".
struct ShortcutBinding {
    QString key;
    ShortcutModifiers modifiers;

    // Comparison is exact: "u" and "U" are different keys.
    friend bool operator==(const ShortcutBinding &, const ShortcutBinding &) = default;

    // The keys the user presses, in the menus' form ("Ctrl+Shift+U"); "Space" in the app
    // language.
    QString displayText() const;

    static ShortcutBinding decode(JsonDecoder &in);
    static Result<ShortcutBinding, DecodeError> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

// The menu's key sequence: command → Ctrl, shift → Shift, option → Alt, control → Meta. A
// one-character key is that key; the key names get their keys too, so that a binding the
// recorder accepted also fires. An empty or longer key gives no sequence.
QKeySequence keySequenceFor(const ShortcutBinding &binding);

} // namespace quillmoss
