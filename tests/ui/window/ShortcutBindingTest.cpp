/*
 * Pins down how a shortcut binding, a key name plus a mask of modifier bits, turns into shown
 * text, a Qt key sequence and JSON. The tables read the mask as 1 Ctrl, 2 Shift, 4 Alt and 8 Meta.
 * Shown text depends on the app language, so the tests that check it set up a harness first. Other
 * tests cover the default bindings and the lookup of actions by raw name.
 */
#include "ui/window/ShortcutBinding.h"
#include "FoundationHarness.h"
#include "ui/window/ShortcutAction.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

ShortcutBinding binding(const char *key, qint64 modifiers)
{
    // The bits go in as given, so a case can set one such as 16 that has no modifier name.
    return {QString::fromUtf8(key), {modifiers}};
}

// The keys the user presses, as the menus show them, whatever order the bits were set in.
TEST(ShortcutBinding, DisplayTextNamesTheKeysAsTheMenusDo)
{
    test::FoundationHarness harness({{"appLanguage", "en"}});
    // 15 is 8+4+2+1 and reads Meta, Ctrl, Alt, Shift; 17 is 16+1, and the unnamed 16 leaves no
    // trace in the text. An empty key leaves just the modifiers, without a trailing plus.
    const struct {
        const char *key;
        qint64 modifiers;
        const char *shown;
    } cases[] = {
        {"k", 15, "Meta+Ctrl+Alt+Shift+K"},
        {"p", 6, "Alt+Shift+P"},
        {"return", 1, "Ctrl+Return"},
        {"space", 4, "Alt+Space"},
        {"escape", 8, "Meta+Esc"},
        {"delete", 1, "Ctrl+Backspace"},
        {"u", 3, "Ctrl+Shift+U"},
        {",", 1, "Ctrl+,"},
        {"u", 16, "U"},
        {"u", 17, "Ctrl+U"},
        {"", 9, "Meta+Ctrl"},
        {"i", 0, "I"},
    };
    for (const auto &c : cases) {
        const ShortcutBinding shown = binding(c.key, c.modifiers);
        EXPECT_EQ(shown.displayText(), QString::fromUtf8(c.shown)) << c.key << " " << c.modifiers;
        // A key the menus can carry reads there exactly as here.
        if (QString::fromUtf8(c.key).size() == 1) {
            // One-character keys only: an empty key has an empty sequence although its modifiers
            // still show, and a word such as space is spelled by the app language.
            EXPECT_EQ(shown.displayText(), keySequenceFor(shown).toString(QKeySequence::NativeText)) << c.key;
        }
    }
}

TEST(ShortcutBinding, SpaceIsSpelledInTheAppLanguage)
{
    test::FoundationHarness harness({{"appLanguage", "de"}});
    EXPECT_EQ(binding("space", 4).displayText(), QStringLiteral("Alt+Leertaste"));
}

TEST(ShortcutBinding, DefaultsShowAsTheirTable)
{
    test::FoundationHarness harness({{"appLanguage", "en"}});
    // Equal texts collapse in the set, so its size counts distinct defaults. A new action changes
    // the expected 16 even when its default is unique.
    QSet<QString> seen;
    for (ShortcutAction action : allCases<ShortcutAction>())
        seen.insert(defaultBinding(action).displayText());
    EXPECT_EQ(seen.size(), 16) << "no two defaults are equal";
    EXPECT_EQ(defaultBinding(ShortcutAction::updateSelected).displayText(), QStringLiteral("Ctrl+Shift+U"));
    EXPECT_EQ(defaultBinding(ShortcutAction::openSettings).displayText(), QStringLiteral("Ctrl+,"));
    EXPECT_EQ(shortcutTitle(ShortcutAction::toggleSelectedIgnored), QStringLiteral("Ignore or restore selected apps"));
}

TEST(ShortcutBinding, DecodingNeedsAnIntegerModifierAndIgnoresExtras)
{
    const struct {
        const char *json;
        bool decodes;
    } cases[] = {
        {R"({"key":"u","modifiers":1})", true},
        {R"({"key":"u","modifiers":1,"note":"x"})", true},
        {R"({"key":"u"})", false},
        {R"({"key":"u","modifiers":"1"})", false},
        {R"({"key":"u","modifiers":1.5})", false},
        {R"({"modifiers":1})", false},
        {R"({"key":7,"modifiers":1})", false},
    };
    for (const auto &c : cases) {
        // A number is not enough for the modifiers: 1.5 is refused like the string "1", while an
        // unknown member such as note does no harm.
        const auto decoded = ShortcutBinding::fromJson(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(bool(decoded), c.decodes) << c.json;
    }
    // 19 is 16+2+1. The unnamed 16 must survive decoding and encoding, although it is dropped from
    // shown text and key sequences.
    const auto decoded = ShortcutBinding::fromJson(QJsonDocument::fromJson(R"({"key":"u","modifiers":19})").object());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, binding("u", 19));
    EXPECT_EQ(decoded->toJson(), QJsonDocument::fromJson(R"({"key":"u","modifiers":19})").object());
}

TEST(ShortcutAction, OnlyTheExactRawValueNamesAnAction)
{
    EXPECT_EQ(fromRawValue<ShortcutAction>(u"checkUpdates"), ShortcutAction::checkUpdates);
    // Matching is case-sensitive, and a near miss gives no action rather than the closest one.
    EXPECT_EQ(fromRawValue<ShortcutAction>(u"CheckUpdates"), std::nullopt);
    EXPECT_EQ(fromRawValue<ShortcutAction>(u"checkForUpdates"), std::nullopt);
    EXPECT_EQ(rawValue(ShortcutAction::toggleSelectedIgnored), QStringLiteral("toggleSelectedIgnored"));
}

TEST(ShortcutBinding, KeySequenceMapsModifiersAndKeyNames)
{
    // 12 is 8+4, so Meta and Alt. A key without a mapping, such as f1 or the empty name, gives an
    // empty sequence even with Ctrl set, not a sequence of modifiers alone.
    const struct {
        const char *key;
        qint64 modifiers;
        QKeySequence sequence;
    } cases[] = {
        {"u", 1, QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"u", 3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
        {"p", 12, QKeySequence(Qt::ALT | Qt::META | Qt::Key_P)},
        {",", 1, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"!", 3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Exclam)},
        {"return", 1, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"delete", 1, QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {"space", 4, QKeySequence(Qt::ALT | Qt::Key_Space)},
        {"escape", 8, QKeySequence(Qt::META | Qt::Key_Escape)},
        {"u", 17, QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"", 1, QKeySequence()},
        {"f1", 1, QKeySequence()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keySequenceFor(binding(c.key, c.modifiers)), c.sequence) << c.key << " " << c.modifiers;
}

} // namespace
} // namespace quillmoss
