/*
 * Looks up an action's title and default key combination in one constant table. The enum's numeric
 * value is the row index, so the rows must stand in the declaration order of ShortcutAction;
 * moving a row or an enumerator alone would give actions each other's titles and keys.
 */
#include "ShortcutAction.h"

#include "ui/window/ShortcutBinding.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

struct Defaults {
    const char *title;
    const char16_t *key;
    // Bits of ShortcutModifiers: 1 is command alone, 3 is command with shift (1 | 2).
    qint64 modifiers;
};

// One table feeds the store's first bindings, its fallback and the restore of all defaults.
constexpr std::array<Defaults, 16> table{{
    {QT_TRANSLATE_NOOP("Quillmoss", "Toggle appearance"), u"d", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Check for updates"), u"u", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Refresh inventory"), u"r", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Update selected apps"), u"u", 3},
    {QT_TRANSLATE_NOOP("Quillmoss", "Show Apps"), u"1", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Show Updates"), u"2", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Show Ignored"), u"3", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Show Tools"), u"4", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Show History"), u"5", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Show Backups"), u"6", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Open Settings"), u",", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Focus app search"), u"f", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Open selected app details"), u"i", 1},
    {QT_TRANSLATE_NOOP("Quillmoss", "Ignore or restore selected apps"), u"i", 3},
    {QT_TRANSLATE_NOOP("Quillmoss", "Select all updates"), u"a", 3},
    {QT_TRANSLATE_NOOP("Quillmoss", "Clear selection"), u"x", 3},
}};

const Defaults &entry(ShortcutAction action)
{
    // The index is not range-checked. For example, updateSelected has the value 3 and so gets the
    // fourth row, "u" with modifiers 3.
    return table[static_cast<std::size_t>(action)];
}

} // namespace

const char *shortcutTitleKey(ShortcutAction action)
{
    return entry(action).title;
}

QString shortcutTitle(ShortcutAction action)
{
    // The table holds the untranslated text, and the lookup happens on each call, so the result
    // follows the translators installed at that moment.
    return QCoreApplication::translate("Quillmoss", entry(action).title);
}

ShortcutBinding defaultBinding(ShortcutAction action)
{
    const Defaults &defaults = entry(action);
    return {QString::fromUtf16(defaults.key), {defaults.modifiers}};
}

} // namespace quillmoss
