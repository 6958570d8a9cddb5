#pragma once

#include "core/TaskHandle.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace quillmoss {

class Clock;

// When a control's hover tip shows: `hovering` follows the pointer; each entry starts a wait
// of 0.35 s on the monotonic clock, after which the tip shows if the pointer is still there
// and has not left and come back meanwhile (then the later entry's wait decides); leaving hides
// the tip at once, and so does the tip's own dismissal.
class HoverTipPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
public:
    static constexpr std::chrono::milliseconds restBeforeShowing{350};

    // In QML the clock is that of the engine's foundation.
    explicit HoverTipPresenter(QObject *parent = nullptr);
    // `clock` must outlive it.
    explicit HoverTipPresenter(Clock &clock, QObject *parent = nullptr);
    ~HoverTipPresenter() override;

    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    bool showing() const { return m_showing; }
    // The tip was closed from outside (Escape, a click elsewhere).
    Q_INVOKABLE void dismiss();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void hoveringChanged();
    void showingChanged();

private:
    void setShowing(bool showing);

    Clock *m_clock = nullptr;
    bool m_hovering = false;
    bool m_showing = false;
    quint64 m_entries = 0;
    TaskHandle m_wait;
};

} // namespace quillmoss
