#include "ui/menubar/SecureField.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringView>

#include <array>

#include <string.h>

namespace quillmoss {

namespace {

// Control characters (C0, DEL, C1) are keys, not text.
bool printable(char32_t codePoint)
{
    return codePoint >= 0x20 && codePoint != 0x7f && !(codePoint >= 0x80 && codePoint < 0xa0);
}

std::size_t encodeUtf8(char32_t codePoint, std::array<char, 4> &out)
{
    if (codePoint < 0x80) {
        out[0] = char(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = char(0xc0 | (codePoint >> 6));
        out[1] = char(0x80 | (codePoint & 0x3f));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = char(0xe0 | (codePoint >> 12));
        out[1] = char(0x80 | ((codePoint >> 6) & 0x3f));
        out[2] = char(0x80 | (codePoint & 0x3f));
        return 3;
    }
    out[0] = char(0xf0 | (codePoint >> 18));
    out[1] = char(0x80 | ((codePoint >> 12) & 0x3f));
    out[2] = char(0x80 | ((codePoint >> 6) & 0x3f));
    out[3] = char(0x80 | (codePoint & 0x3f));
    return 4;
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys with these modifiers are commands (copy, undo, select all …), which the field has none of.
bool isCommand(const QKeyEvent &event)
{
    return event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

SecureField::SecureField(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemAcceptsInputMethod, true);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

// The buffer wipes itself as it goes.
SecureField::~SecureField() = default;

SecretPointer SecureField::takeSecret()
{
    if (m_buffer.empty())
        return nullptr;
    auto secret = std::make_shared<Secret>(m_buffer.bytes());
    clear();
    return secret;
}

void SecureField::clear()
{
    const bool had = m_length > 0 || !m_buffer.empty();
    m_buffer.clear();
    m_length = 0;
    if (had)
        Q_EMIT lengthChanged();
}

QVariant SecureField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // An input method learns that the text is hidden and sensitive, and nothing of the text.
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    default:
        return {};
    }
}

bool SecureField::event(QEvent *event)
{
    // Typing goes to the field before any shortcut of the window; Escape is left to the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isCommand(*key) && (isReturn(key->key()) || key->key() == Qt::Key_Backspace || !key->text().isEmpty())
            && key->key() != Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QQuickItem::event(event);
}

void SecureField::keyPressEvent(QKeyEvent *event)
{
    if (isReturn(event->key())) {
        event->accept();
        Q_EMIT accepted();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        event->accept();
        eraseLast();
        return;
    }
    if (isCommand(*event) || !type(event->text())) {
        event->ignore();
        return;
    }
    event->accept();
}

void SecureField::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text counts; text being composed is never shown.
    type(event->commitString());
    event->accept();
}

void SecureField::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
}

bool SecureField::type(QStringView text)
{
    int taken = 0;
    std::array<char, 4> encoded{};
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t codePoint = text[index].unicode();
        if (QChar::isHighSurrogate(codePoint) && index + 1 < text.size() && text[index + 1].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(char16_t(codePoint), text[++index].unicode());
        else if (QChar::isSurrogate(codePoint))
            continue;
        if (!printable(codePoint))
            continue;
        const std::size_t count = encodeUtf8(codePoint, encoded);
        if (!m_buffer.append(std::span<const char>(encoded.data(), count)))
            break;
        ++taken;
    }
    ::explicit_bzero(encoded.data(), encoded.size());
    if (taken == 0)
        return false;
    m_length += taken;
    Q_EMIT lengthChanged();
    return true;
}

void SecureField::eraseLast()
{
    const std::span<const char> bytes = m_buffer.bytes();
    if (bytes.empty())
        return;
    // Back over the continuation bytes to the first byte of the last character.
    std::size_t count = 1;
    while (count < bytes.size() && (static_cast<unsigned char>(bytes[bytes.size() - count]) & 0xc0) == 0x80)
        ++count;
    m_buffer.truncate(count);
    --m_length;
    Q_EMIT lengthChanged();
}

} // namespace quillmoss
