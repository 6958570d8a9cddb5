#pragma once

#include "AccessibleTree.h"

#include <QImage>
#include <QString>

#include <memory>

namespace quillmoss::e2e {

// The X server the program draws on, reached as another client: the pointer and keys pressed
// through the server's test extension, as if by a person, and pixels read back off the screen.
class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Whether $DISPLAY could be opened and offers the test extension.
    bool isUsable() const;
    // Why not, when it is not.
    QString problem() const { return m_problem; }

    // Moves the pointer to the centre of `place`, then presses and releases the first button.
    void click(const ScreenRect &place);
    // Presses and releases the key of `keysym` ("Return", "Escape", "a"…), with `modifier`
    // ("Control_L", "Shift_L") held when given.
    void key(const char *keysym, const char *modifier = nullptr);
    // What the screen shows inside `place`, clipped to the screen.
    QImage grab(const ScreenRect &place) const;
    // Turns the wheel `notches` times over the centre of `place`, down (positive) or up.
    void scroll(const ScreenRect &place, int notches);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    QString m_problem;
};

} // namespace quillmoss::e2e
