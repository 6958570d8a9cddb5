#include "ui/window/KeyCapture.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

TEST(KeyCapture, KeysTranslateToBindingsOrRefusals)
{
    using Kind = KeyCapture::Kind;
    const Qt::KeyboardModifiers cmd = Qt::ControlModifier;
    const struct {
        int key;
        Qt::KeyboardModifiers held;
        Kind kind;
        const char *bound;
        qint64 modifiers;
    } cases[] = {
        {Qt::Key_U, Qt::NoModifier, Kind::Beep, "", 0},
        {Qt::Key_U, Qt::ShiftModifier, Kind::Beep, "", 0},
        {Qt::Key_U, Qt::AltModifier, Kind::Binding, "u", 4},
        {Qt::Key_U, Qt::MetaModifier | Qt::KeypadModifier, Kind::Binding, "u", 8},
        {Qt::Key_Escape, cmd, Kind::Cancel, "", 0},
        {Qt::Key_Escape, Qt::NoModifier, Kind::Cancel, "", 0},
        {Qt::Key_Exclam, cmd | Qt::ShiftModifier, Kind::Binding, "!", 3},
        {Qt::Key_A, cmd | Qt::ShiftModifier, Kind::Binding, "a", 3},
        {Qt::Key_Return, cmd, Kind::Binding, "return", 1},
        {Qt::Key_Enter, cmd, Kind::Binding, "return", 1},
        {Qt::Key_Backspace, cmd, Kind::Binding, "delete", 1},
        {Qt::Key_Space, cmd, Kind::Binding, "space", 1},
        {Qt::Key_Comma, cmd, Kind::Binding, ",", 1},
        {Qt::Key_Left, cmd, Kind::Ignore, "", 0},
        {Qt::Key_Control, cmd, Kind::Ignore, "", 0},
        {Qt::Key_Space, Qt::ShiftModifier, Kind::Beep, "", 0},
    };
    for (const auto &c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.held);
        const KeyCapture capture = KeyCapture::translate(event);
        EXPECT_EQ(capture.kind, c.kind) << std::hex << c.key;
        if (c.kind == Kind::Binding) {
            EXPECT_EQ(capture.binding, (ShortcutBinding{QString::fromUtf8(c.bound), {c.modifiers}}))
                << std::hex << c.key;
        }
    }
}

TEST(KeyCapture, ACapturedReturnShowsItsSymbol)
{
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(KeyCapture::translate(event).binding.displayText(), QStringLiteral("Ctrl+Return"));
}

} // namespace
} // namespace quillmoss
