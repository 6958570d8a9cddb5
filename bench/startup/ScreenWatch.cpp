#include "ScreenWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>

namespace quillmoss::bench {

struct ScreenWatch::Connection {
    Display *display = nullptr;
};

ScreenWatch::ScreenWatch(const e2e::ScreenRect &place, std::chrono::microseconds every)
    : m_connection(std::make_unique<Connection>())
    , m_place(place)
    , m_every(every)
{
    // A connection of its own: the thread that reads is the only one to use it.
    m_connection->display = XOpenDisplay(nullptr);
    // Reading past the screen's edge is an error the server ends the client for.
    if (Display *display = m_connection->display) {
        const int screen = DefaultScreen(display);
        const int left = std::max(0, place.x);
        const int top = std::max(0, place.y);
        const int right = std::min(DisplayWidth(display, screen), place.x + place.width);
        const int bottom = std::min(DisplayHeight(display, screen), place.y + place.height);
        m_place = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    // A run of several minutes at a few milliseconds apart.
    m_grabs.reserve(1 << 16);
}

ScreenWatch::~ScreenWatch()
{
    if (m_thread.joinable()) {
        m_stopping = true;
        m_thread.join();
    }
    if (m_connection->display)
        XCloseDisplay(m_connection->display);
}

bool ScreenWatch::isUsable() const
{
    return m_connection->display != nullptr;
}

void ScreenWatch::start()
{
    m_stopping = false;
    m_grabs.clear();
    m_thread = std::thread([this] {
        while (!m_stopping) {
            m_grabs.push_back(grabOnce());
            std::this_thread::sleep_for(m_every);
        }
    });
}

std::vector<ScreenWatch::Grab> ScreenWatch::stop()
{
    if (m_thread.joinable()) {
        m_stopping = true;
        m_thread.join();
    }
    // What the screen shows now, surely after whatever the caller saw before stopping.
    if (isUsable())
        m_grabs.push_back(grabOnce());
    return std::move(m_grabs);
}

ScreenWatch::Grab ScreenWatch::grabOnce()
{
    Display *display = m_connection->display;
    Grab grab;
    if (m_place.width <= 0 || m_place.height <= 0)
        return grab;
    grab.asked = Clock::now();
    XImage *pixels = XGetImage(display, DefaultRootWindow(display), m_place.x, m_place.y, unsigned(m_place.width),
                               unsigned(m_place.height), AllPlanes, ZPixmap);
    grab.answered = Clock::now();
    if (!pixels)
        return grab;
    // FNV-1a over the rows as the server laid them out, without the padding at each row's end.
    std::uint64_t hash = 14695981039346656037ull;
    const int rowBytes = pixels->width * pixels->bits_per_pixel / 8;
    for (int y = 0; y < pixels->height; ++y) {
        const auto *row =
            reinterpret_cast<const unsigned char *>(pixels->data) + std::ptrdiff_t(y) * pixels->bytes_per_line;
        for (int x = 0; x < rowBytes; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
    }
    XDestroyImage(pixels);
    grab.hash = hash;
    grab.read = true;
    return grab;
}

} // namespace quillmoss::bench
