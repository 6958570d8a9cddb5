#include "XSession.h"

// Xlib's macros (Bool, Status, None…) break Qt's headers, so it comes after them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>

namespace quillmoss::e2e {

struct XSession::Connection {
    Display *display = nullptr;
};

XSession::XSession()
    : m_connection(std::make_unique<Connection>())
{
    m_connection->display = XOpenDisplay(nullptr);
    if (!m_connection->display) {
        m_problem = QStringLiteral("no X server at DISPLAY=%1").arg(qEnvironmentVariable("DISPLAY"));
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_connection->display, &event, &error, &major, &minor))
        m_problem = QStringLiteral("the X server has no test extension");
}

XSession::~XSession()
{
    if (m_connection->display)
        XCloseDisplay(m_connection->display);
}

bool XSession::isUsable() const
{
    return m_problem.isEmpty();
}

void XSession::click(const ScreenRect &place)
{
    Display *display = m_connection->display;
    XTestFakeMotionEvent(display, -1, place.centreX(), place.centreY(), CurrentTime);
    XSync(display, False);
    // A press right on the heels of the move can reach the item before it has seen the pointer
    // enter, which some controls need to take the press as theirs.
    XTestFakeButtonEvent(display, 1, True, 50);
    XTestFakeButtonEvent(display, 1, False, 80);
    XSync(display, False);
}

void XSession::key(const char *keysym, const char *modifier)
{
    Display *display = m_connection->display;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym));
    const KeyCode held = modifier ? XKeysymToKeycode(display, XStringToKeysym(modifier)) : 0;
    if (held)
        XTestFakeKeyEvent(display, held, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, 30);
    if (held)
        XTestFakeKeyEvent(display, held, False, 30);
    XSync(display, False);
}

QImage XSession::grab(const ScreenRect &place) const
{
    Display *display = m_connection->display;
    const int screen = DefaultScreen(display);
    const int left = std::max(0, place.x);
    const int top = std::max(0, place.y);
    const int right = std::min(DisplayWidth(display, screen), place.x + place.width);
    const int bottom = std::min(DisplayHeight(display, screen), place.y + place.height);
    if (right <= left || bottom <= top)
        return {};
    XImage *pixels = XGetImage(display, RootWindow(display, screen), left, top, unsigned(right - left),
                               unsigned(bottom - top), AllPlanes, ZPixmap);
    if (!pixels)
        return {};
    QImage image(right - left, bottom - top, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            line[x] = qRgb(int((pixel & pixels->red_mask) >> 16), int((pixel & pixels->green_mask) >> 8),
                           int(pixel & pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return image;
}

void XSession::scroll(const ScreenRect &place, int notches)
{
    Display *display = m_connection->display;
    XTestFakeMotionEvent(display, -1, place.centreX(), place.centreY(), CurrentTime);
    // Buttons 4 and 5 are the wheel's up and down.
    const unsigned int button = notches > 0 ? 5 : 4;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        XTestFakeButtonEvent(display, button, True, 20);
        XTestFakeButtonEvent(display, button, False, 20);
    }
    XSync(display, False);
}

} // namespace quillmoss::e2e
