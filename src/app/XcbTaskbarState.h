#pragma once

class QWindow;

namespace quillmoss {

// The taskbar and pager skip states of the program's windows under X11.
class XcbTaskbarState
{
public:
    XcbTaskbarState() = delete;

    // The program runs on an X11 connection.
    static bool available();
    // A mapped window's state belongs to the window manager: it is asked by a message to the root.
    static void setOnMappedWindow(QWindow *window, bool skip);
    // An unmapped window carries the state itself, read when it maps; other states it holds stay.
    static void setOnUnmappedWindow(QWindow *window, bool skip);
    // Something takes a minimised window off the screen: off X11 the compositor always does; on
    // it, only a window manager, which announces itself on the root window.
    static bool windowManagerRunning();
};

} // namespace quillmoss
