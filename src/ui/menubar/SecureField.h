#pragma once

#include "installer/Secret.h"
#include "installer/SecretBuffer.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QInputMethodEvent;
class QKeyEvent;
class QStringView;

namespace quillmoss {

// A password field whose keystrokes go straight into a locked buffer as UTF-8 and never into a
// string the program keeps. It takes printable keys, Backspace (the last character) and
// Return (`accepted`); it has no undo, copying, cutting, dragging or composing text on screen,
// and it tells an input method only that it holds hidden, sensitive text. What it shows is one
// bullet per character (`length`); the view around it draws them.
class SecureField : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY lengthChanged)
public:
    explicit SecureField(QQuickItem *parent = nullptr);
    ~SecureField() override;

    // Characters typed so far.
    int length() const { return m_length; }
    bool empty() const { return m_buffer.empty(); }

    // The typed bytes as a Secret, and the field wiped; null when nothing was typed.
    SecretPointer takeSecret();
    // Wipes what was typed.
    Q_INVOKABLE void clear();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void lengthChanged();
    // Return or Enter was pressed.
    void accepted();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Appends the printable characters of `text`; answers whether any were taken.
    bool type(QStringView text);
    void eraseLast();

    SecretBuffer m_buffer;
    int m_length = 0;
};

} // namespace quillmoss
