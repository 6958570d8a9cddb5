#pragma once

#include "app/MainWindowFrame.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>
#include <optional>

class QWindow;

namespace quillmoss {

class Screens;
class UserDefaults;

// Keeps the main window to its frame rules: no maximise button and no full screen, exactly the
// size of its layout, its position remembered at the main width and restored, and any other
// size or a zoom brought back to the layout's frame. Window managers answer a frame change
// later and in pieces, so a layout counts as being applied until the window reaches the frame
// it asked for (or a second passes): what it causes is never taken for the user's doing.
// Where the windowing system keeps positions to itself (Wayland), they are neither set nor
// stored. Main thread.
class MainWindowChrome final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds animationDuration{250};
    static constexpr std::chrono::milliseconds settleLimit{1000};

    // Both must outlive it.
    MainWindowChrome(UserDefaults &defaults, const Screens &screens, QObject *parent = nullptr);

    // Takes charge of `window` from now on and lays it out for `compact` at once.
    void configureMainWindow(QWindow &window, bool compact);
    // Nothing before a window was configured.
    void applyWindowLayout(bool compact, bool animate);
    bool isApplyingWindowLayout() const { return m_applying; }
    const MainWindowFrame &frame() const { return m_frame; }

private:
    void applyChrome();
    void windowMoved();
    void windowResized();
    void windowStateChanged(Qt::WindowStates states);
    void setFrame(const QRectF &frame, bool animate);
    void place(const QRectF &frame);
    QRect geometryFor(const QRectF &frame) const;
    void settleWhenReached();
    // The window's screen's visible frame; the primary one's for a window without a screen.
    std::optional<QRectF> visibleFrame() const;
    // The window's outer origin and its content's size, in the screens' coordinates.
    QRectF currentFrame() const;

    MainWindowFrame m_frame;
    const Screens &m_screens;
    QPointer<QWindow> m_window;
    bool m_compact = false;
    bool m_applying = false;
    QRect m_target;
    // The geometry the window's change notices last reported.
    QRect m_reported;
    QVariantAnimation m_animation;
    QTimer m_settle;
};

} // namespace quillmoss
