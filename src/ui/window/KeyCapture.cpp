#include "KeyCapture.h"

#include <QKeyEvent>

namespace quillmoss {

namespace {

// Qt reports the key with shift already applied (⇧1 is Key_Exclam), which is the character
// the key types when no modifier but shift applies.
QString keyText(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("return");
    case Qt::Key_Backspace:
        return QStringLiteral("delete");
    case Qt::Key_Space:
        return QStringLiteral("space");
    default:
        break;
    }
    // Keys at and above the special range (arrows, function keys, lone modifiers) type nothing.
    if (key <= 0 || key >= Qt::Key_Escape)
        return {};
    const char32_t character = char32_t(key);
    return QString::fromUcs4(&character, 1).toLower();
}

ShortcutModifiers modifiersOf(Qt::KeyboardModifiers held)
{
    ShortcutModifiers modifiers;
    if (held & Qt::ControlModifier)
        modifiers.rawValue |= ShortcutModifiers::command;
    if (held & Qt::ShiftModifier)
        modifiers.rawValue |= ShortcutModifiers::shift;
    if (held & Qt::AltModifier)
        modifiers.rawValue |= ShortcutModifiers::option;
    if (held & Qt::MetaModifier)
        modifiers.rawValue |= ShortcutModifiers::control;
    return modifiers;
}

} // namespace

KeyCapture KeyCapture::translate(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape)
        return {Kind::Cancel, {}};
    const QString key = keyText(event.key());
    if (key.isEmpty())
        return {Kind::Ignore, {}};
    const ShortcutBinding binding{key, modifiersOf(event.modifiers())};
    const qint64 chord = ShortcutModifiers::command | ShortcutModifiers::option | ShortcutModifiers::control;
    if ((binding.modifiers.rawValue & chord) == 0)
        return {Kind::Beep, {}};
    return {Kind::Binding, binding};
}

} // namespace quillmoss
