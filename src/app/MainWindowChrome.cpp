#include "app/MainWindowChrome.h"

#include "app/DesktopScreens.h"
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace quillmoss {

namespace {

constexpr Qt::WindowFlags chromeFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                        | Qt::WindowCloseButtonHint;

bool positionsWork()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool differs(qreal a, qreal b)
{
    return std::abs(a - b) > MainWindowFrame::tolerance;
}

} // namespace

MainWindowChrome::MainWindowChrome(UserDefaults &defaults, const Screens &screens, QObject *parent)
    : QObject(parent)
    , m_frame(defaults, screens)
    , m_screens(screens)
{
    m_animation.setDuration(int(animationDuration.count()));
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { place(value.toRectF()); });
    connect(&m_animation, &QVariantAnimation::finished, this, &MainWindowChrome::settleWhenReached);
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, [this] { m_applying = false; });
}

void MainWindowChrome::configureMainWindow(QWindow &window, bool compact)
{
    if (m_window)
        m_window->disconnect(this);
    m_window = &window;
    applyChrome();
    connect(&window, &QWindow::activeChanged, this, &MainWindowChrome::applyChrome);
    m_reported = window.geometry();
    connect(&window, &QWindow::xChanged, this, [this](int x) {
        m_reported.moveLeft(x);
        windowMoved();
    });
    connect(&window, &QWindow::yChanged, this, [this](int y) {
        m_reported.moveTop(y);
        windowMoved();
    });
    connect(&window, &QWindow::widthChanged, this, [this](int width) {
        m_reported.setWidth(width);
        windowResized();
    });
    connect(&window, &QWindow::heightChanged, this, [this](int height) {
        m_reported.setHeight(height);
        windowResized();
    });
    connect(&window, &QWindow::windowStateChanged, this, &MainWindowChrome::windowStateChanged);
    applyWindowLayout(compact, false);
}

// Asked again each time the window comes forward: a window manager may have put back what the
// window asked it to leave out. Equal flags change nothing.
void MainWindowChrome::applyChrome()
{
    if (m_window)
        m_window->setFlags(chromeFlags);
}

void MainWindowChrome::applyWindowLayout(bool compact, bool animate)
{
    if (!m_window)
        return;
    m_compact = compact;
    const MainWindowFrame::Layout layout = m_frame.layout(compact, visibleFrame());
    const QSize limit = layout.size.toSize();
    m_window->setMinimumSize(limit);
    m_window->setMaximumSize(limit);
    if (layout.frame)
        setFrame(*layout.frame, animate);
}

void MainWindowChrome::windowMoved()
{
    settleWhenReached();
    if (m_applying || !positionsWork() || !MainWindowFrame::hasMainWidth(m_window->width()))
        return;
    m_frame.rememberOrigin(currentFrame().topLeft());
}

// Only the main layout is held to its frame: the first-run layout and a frame cut to a low
// screen are the layout's own doing.
void MainWindowChrome::windowResized()
{
    settleWhenReached();
    if (m_applying || m_compact)
        return;
    const MainWindowFrame::Layout layout = m_frame.layout(false, visibleFrame());
    if (!layout.frame)
        return;
    if (differs(m_window->width(), layout.frame->width()) || differs(m_window->height(), layout.frame->height()))
        setFrame(*layout.frame, false);
}

void MainWindowChrome::windowStateChanged(Qt::WindowStates states)
{
    if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    m_window->setWindowStates(states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    const std::optional<QRectF> visible = visibleFrame();
    if (!visible)
        return;
    setFrame(m_compact ? *m_frame.layout(true, visible).frame : m_frame.mainWindowFrame(*visible), false);
}

void MainWindowChrome::setFrame(const QRectF &frame, bool animate)
{
    m_applying = true;
    m_settle.start(settleLimit);
    m_animation.stop();
    m_target = geometryFor(frame);
    if (animate && m_window->isVisible()) {
        m_animation.setStartValue(currentFrame());
        m_animation.setEndValue(frame);
        m_animation.start();
        return;
    }
    place(frame);
    settleWhenReached();
}

void MainWindowChrome::place(const QRectF &frame)
{
    if (positionsWork())
        m_window->setGeometry(geometryFor(frame));
    else
        m_window->resize(frame.size().toSize());
}

// The outer frame's origin goes where `frame` says; the content takes `frame`'s size.
QRect MainWindowChrome::geometryFor(const QRectF &frame) const
{
    const QSize size = frame.size().toSize();
    if (!positionsWork())
        return {m_window->position(), size};
    const QMargins margins = m_window->frameMargins();
    const QRectF outer(frame.x(), frame.y(), frame.width() + margins.left() + margins.right(),
                       frame.height() + margins.top() + margins.bottom());
    const QPointF outerTopLeft = DesktopScreens::flipped(outer).topLeft();
    return {qRound(outerTopLeft.x()) + margins.left(), qRound(outerTopLeft.y()) + margins.top(), size.width(),
            size.height()};
}

// The window answers for what it asked at once, but the windowing system's notices of the
// change come later: only the geometry they report tells that the layout is in place. The
// flag drops after the notice being delivered has reached everyone, so that the window's own
// signals for it still find the layout being applied.
void MainWindowChrome::settleWhenReached()
{
    if (m_applying && m_animation.state() != QAbstractAnimation::Running && m_reported == m_target)
        m_settle.start(0);
}

std::optional<QRectF> MainWindowChrome::visibleFrame() const
{
    if (m_window && m_window->screen())
        return DesktopScreens::visibleFrame(*m_window->screen());
    return m_screens.mainVisibleFrame();
}

QRectF MainWindowChrome::currentFrame() const
{
    const QRectF outer = DesktopScreens::flipped(QRectF(m_window->frameGeometry()));
    return {outer.topLeft(), QSizeF(m_window->size())};
}

} // namespace quillmoss
