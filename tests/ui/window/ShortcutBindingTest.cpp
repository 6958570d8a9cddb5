#include "ui/window/ShortcutBinding.h"
#include "FoundationHarness.h"
#include "ui/window/ShortcutAction.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

ShortcutBinding binding(const char *key, qint64 modifiers)
{
    return {QString::fromUtf8(key), {modifiers}};
}

TEST(ShortcutBinding, DisplayTextPutsSymbolsInMenuOrder)
{
    test::FoundationHarness harness({{"appLanguage", "en"}});
    const struct {
        const char *key;
        qint64 modifiers;
        const char *shown;
    } cases[] = {
        {"k", 15, "⌃⌥⇧⌘K"},    {"p", 6, "⌥⇧P"},          {"return", 1, "⌘↩"}, {"space", 4, "⌥Space"},
        {"escape", 8, "⌃Esc"}, {"delete", 1, "⌘DELETE"}, {"u", 3, "⇧⌘U"},     {",", 1, "⌘,"},
        {"u", 16, "U"},        {"u", 17, "⌘U"},          {"", 9, "⌃⌘"},       {"i", 0, "I"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(binding(c.key, c.modifiers).displayText(), QString::fromUtf8(c.shown)) << c.key << " " << c.modifiers;
}

TEST(ShortcutBinding, SpaceIsSpelledInTheAppLanguage)
{
    test::FoundationHarness harness({{"appLanguage", "de"}});
    EXPECT_EQ(binding("space", 4).displayText(), QStringLiteral("⌥Leertaste"));
}

TEST(ShortcutBinding, DefaultsShowAsTheirTable)
{
    test::FoundationHarness harness({{"appLanguage", "en"}});
    QSet<QString> seen;
    for (ShortcutAction action : allCases<ShortcutAction>())
        seen.insert(defaultBinding(action).displayText());
    EXPECT_EQ(seen.size(), 16) << "no two defaults are equal";
    EXPECT_EQ(defaultBinding(ShortcutAction::updateSelected).displayText(), QStringLiteral("⇧⌘U"));
    EXPECT_EQ(defaultBinding(ShortcutAction::openSettings).displayText(), QStringLiteral("⌘,"));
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
        const auto decoded = ShortcutBinding::fromJson(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(bool(decoded), c.decodes) << c.json;
    }
    const auto decoded = ShortcutBinding::fromJson(QJsonDocument::fromJson(R"({"key":"u","modifiers":19})").object());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, binding("u", 19));
    EXPECT_EQ(decoded->toJson(), QJsonDocument::fromJson(R"({"key":"u","modifiers":19})").object());
}

TEST(ShortcutAction, OnlyTheExactRawValueNamesAnAction)
{
    EXPECT_EQ(fromRawValue<ShortcutAction>(u"checkUpdates"), ShortcutAction::checkUpdates);
    EXPECT_EQ(fromRawValue<ShortcutAction>(u"CheckUpdates"), std::nullopt);
    EXPECT_EQ(fromRawValue<ShortcutAction>(u"checkForUpdates"), std::nullopt);
    EXPECT_EQ(rawValue(ShortcutAction::toggleSelectedIgnored), QStringLiteral("toggleSelectedIgnored"));
}

TEST(ShortcutBinding, KeySequenceMapsModifiersAndKeyNames)
{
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
