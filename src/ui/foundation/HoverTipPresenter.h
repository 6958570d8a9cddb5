#pragma once

#include "core/TaskHandle.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <vector>

namespace quillmoss {

class Clock;

// When a control's hover tip shows: `hovering` follows the pointer; each entry starts a wait
// of 0.35 s on the monotonic clock, after which the tip shows if the pointer is still there
// and has not left and come back meanwhile (then the later entry's wait decides); leaving hides
// the tip at once, and so does the tip's own dismissal.
//
// With `everyWaitOpens`, a wait is never cut short by leaving or coming back: whichever wait
// ends while the pointer is there shows the tip, so a pass that comes back before an earlier
// wait is over shows it when that wait ends.
class HoverTipPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(bool everyWaitOpens READ everyWaitOpens WRITE setEveryWaitOpens NOTIFY everyWaitOpensChanged)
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
    bool everyWaitOpens() const { return m_everyWaitOpens; }
    void setEveryWaitOpens(bool everyWaitOpens);
    // The tip was closed from outside (Escape, a click elsewhere).
    Q_INVOKABLE void dismiss();
    // A click on the control opens or closes the tip at once.
    Q_INVOKABLE void toggle();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void hoveringChanged();
    void showingChanged();
    void everyWaitOpensChanged();

private:
    void setShowing(bool showing);
    void startWait();

    Clock *m_clock = nullptr;
    bool m_hovering = false;
    bool m_showing = false;
    bool m_everyWaitOpens = false;
    quint64 m_entries = 0;
    TaskHandle m_wait;
    // The waits still pending when every wait may open the tip.
    std::vector<TaskHandle> m_waits;
};

} // namespace quillmoss
