#include "ShortcutBinding.h"

#include "core/JsonDecoder.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

std::optional<Qt::Key> namedKey(const QString &key)
{
    if (key == QLatin1String("return"))
        return Qt::Key_Return;
    if (key == QLatin1String("delete"))
        return Qt::Key_Backspace;
    if (key == QLatin1String("space"))
        return Qt::Key_Space;
    if (key == QLatin1String("escape"))
        return Qt::Key_Escape;
    return std::nullopt;
}

// The key as the menus name it; the word for the space bar comes from the program's own
// catalogue, which Qt's key names are not in.
QString keyText(const QString &key)
{
    if (key == QLatin1String("space"))
        return QCoreApplication::translate("Quillmoss", "Space");
    if (const std::optional<Qt::Key> named = namedKey(key))
        return QKeySequence(*named).toString(QKeySequence::NativeText);
    // QString's upper-casing ignores the locale, so "i" never turns into a dotted capital.
    return key.toUpper();
}

Qt::KeyboardModifiers heldModifiers(ShortcutModifiers modifiers)
{
    Qt::KeyboardModifiers held;
    if (modifiers.contains(ShortcutModifiers::command))
        held |= Qt::ControlModifier;
    if (modifiers.contains(ShortcutModifiers::shift))
        held |= Qt::ShiftModifier;
    if (modifiers.contains(ShortcutModifiers::option))
        held |= Qt::AltModifier;
    if (modifiers.contains(ShortcutModifiers::control))
        held |= Qt::MetaModifier;
    return held;
}

} // namespace

QString ShortcutBinding::displayText() const
{
    // The modifiers the user holds, named and ordered as the menus show them ("Ctrl+Alt+").
    QString text =
        QKeySequence(QKeyCombination(heldModifiers(modifiers), Qt::Key(0))).toString(QKeySequence::NativeText);
    if (key.isEmpty()) {
        text.chop(1);
        return text;
    }
    return text + keyText(key);
}

ShortcutBinding ShortcutBinding::decode(JsonDecoder &in)
{
    ShortcutBinding binding;
    binding.key = in.text(u"key");
    binding.modifiers.rawValue = in.integer(u"modifiers");
    return binding;
}

Result<ShortcutBinding, DecodeError> ShortcutBinding::fromJson(const QJsonObject &object)
{
    JsonDecoder in(object);
    ShortcutBinding binding = decode(in);
    return in.finish(std::move(binding));
}

QJsonObject ShortcutBinding::toJson() const
{
    return QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("modifiers"), modifiers.rawValue}};
}

QKeySequence keySequenceFor(const ShortcutBinding &binding)
{
    int key = 0;
    if (const std::optional<Qt::Key> named = namedKey(binding.key))
        key = *named;
    else if (binding.key.size() == 1)
        // Qt names a printable key by the code of its upper-case character.
        key = binding.key.toUpper().at(0).unicode();
    else
        return {};
    if (key == 0)
        return {};
    return QKeySequence(QKeyCombination(heldModifiers(binding.modifiers), Qt::Key(key)));
}

} // namespace quillmoss
