/*
 * Types into the password prompt's real window and checks three things: the bytes the caller
 * receives, what is drawn, and what an input method may ask. Each test builds a PromptWorld, asks
 * for a password, and only then types, since the field belongs to the prompt that asking opens.
 * Return ends the prompt, and the answer is awaited because it need not be there at once.
 */
#include "ui/menubar/SecureField.h"
#include "PromptWorld.h"
#include "support/Eventually.h"
#include "ui/menubar/PasswordPromptPresenter.h"

#include <QInputMethodQueryEvent>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// A key with its modifiers, or text as a keyboard types it.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using Stroke = std::variant<QString, Key>;

} // namespace

// Keys sent to the field in the prompt's window, then Return: the caller gets exactly the
// typed text's UTF-8 bytes.
TEST(SecureField, TheSecretHoldsExactlyTheTypedBytes)
{
    const struct {
        const char *name;
        std::vector<Stroke> strokes;
        // UTF-8, compared byte for byte. "pässwörd" has 8 characters but 10 bytes. In the second
        // case two Backspaces take "ö", both its bytes, and then "w", so "ürd" follows "päss".
        std::string bytes;
    } cases[] = {
        {"letters beyond ASCII", {u"pässwörd"_s}, "pässwörd"},
        {"Backspace takes the whole last character",
         {u"pässwö"_s, Key{Qt::Key_Backspace}, Key{Qt::Key_Backspace}, u"ürd"_s},
         "pässürd"},
        {"three- and four-byte characters", {u"€ab😀"_s, Key{Qt::Key_Backspace}, u"c"_s}, "€abc"},
        {"spaces count", {u" a b "_s}, " a b "},
        {"copy, paste, undo and select all do nothing",
         {u"secret"_s, Key{Qt::Key_C, Qt::ControlModifier}, Key{Qt::Key_V, Qt::ControlModifier},
          Key{Qt::Key_Z, Qt::ControlModifier}, Key{Qt::Key_A, Qt::ControlModifier},
          Key{Qt::Key_X, Qt::ControlModifier}},
         "secret"},
        {"control characters are not text", {u"a\tb\u0007c\u007f"_s}, "abc"},
        {"Backspace on an empty field", {Key{Qt::Key_Backspace}, u"x"_s}, "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no typed text carries over.
        PromptWorld world;
        const auto caller = world.ask(u"Notebook"_s, false);
        for (const Stroke &stroke : c.strokes) {
            if (const auto *text = std::get_if<QString>(&stroke)) {
                world.type(*text);
            } else {
                const Key key = std::get<Key>(stroke);
                // Sent to the window and not to the field, so the key takes the same way through
                // focus as a real one.
                QTest::keyClick(world.shownWindow(), Qt::Key(key.key), key.modifiers);
            }
        }
        world.press(Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return caller->done; }));
        EXPECT_EQ(caller->answered(), c.bytes);
    }
}

TEST(SecureField, ShowsOneBulletPerCharacter)
{
    PromptWorld world;
    world.ask(u"Notebook"_s, false);
    world.type(u"pä😀"_s);
    ASSERT_TRUE(world.prompt.presenter() && world.prompt.presenter()->field());
    // Three characters, although the text is 4 UTF-16 units and 7 UTF-8 bytes. Counting either of
    // those would show too many bullets.
    EXPECT_EQ(world.prompt.presenter()->field()->length(), 3);
    EXPECT_TRUE(world.visibleTexts().contains(u"•••"_s));
    EXPECT_FALSE(world.visibleTexts().contains(u"Password"_s));
}

// An input method learns only that the text is hidden and sensitive.
TEST(SecureField, InputMethodsLearnNothingOfTheText)
{
    PromptWorld world;
    world.ask(u"Notebook"_s, false);
    world.type(u"secret"_s);
    SecureField *field = world.prompt.presenter()->field();
    ASSERT_TRUE(field);
    const Qt::InputMethodHints hints(field->inputMethodQuery(Qt::ImHints).toInt());
    EXPECT_TRUE(hints.testFlag(Qt::ImhHiddenText));
    EXPECT_TRUE(hints.testFlag(Qt::ImhSensitiveData));
    // The answer has to be an invalid variant and not an empty or zero value. Positions are
    // refused as well as text, since a cursor position would tell how much was typed.
    for (const Qt::InputMethodQuery query :
         {Qt::ImSurroundingText, Qt::ImCurrentSelection, Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor,
          Qt::ImCursorPosition, Qt::ImAnchorPosition, Qt::ImMaximumTextLength}) {
        SCOPED_TRACE(int(query));
        EXPECT_FALSE(field->inputMethodQuery(query).isValid());
    }
}
