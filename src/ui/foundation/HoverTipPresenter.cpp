/*
 * Decides when a hover tip shows, with one coroutine for each wait. setHovering() records the
 * pointer's state and starts a wait on entry; when the sleep ends, the wait looks at the state of
 * that moment and may call setShowing(). By default m_wait holds the one wait that counts, while
 * with everyWaitOpens the waits gather in m_waits and run to their end unless the presenter is
 * destroyed. The clock must be set, by the constructor or componentComplete(), before the first
 * hover.
 */
#include "ui/foundation/HoverTipPresenter.h"

#include "core/Clock.h"
#include "ui/foundation/Foundation.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQmlInfo>

namespace quillmoss {

HoverTipPresenter::HoverTipPresenter(QObject *parent)
    : QObject(parent)
{}

HoverTipPresenter::HoverTipPresenter(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(&clock)
{}

HoverTipPresenter::~HoverTipPresenter()
{
    // A wait that the cancellation resumes at once must find its entry over.
    ++m_entries;
    m_hovering = false;
    m_wait.cancel();
    for (const TaskHandle &wait : m_waits)
        wait.cancel();
}

void HoverTipPresenter::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    if (!m_everyWaitOpens) {
        // A wait still running belongs to an earlier entry: it must not show the tip.
        m_wait.cancel();
        m_wait = {};
    }
    // Leaving counts as well: after in (1), out (2) and in again (3), the first wait still carries
    // 1 and no longer matches.
    ++m_entries;
    Q_EMIT hoveringChanged();
    if (!hovering) {
        setShowing(false);
        return;
    }
    if (!m_clock) {
        qmlWarning(this) << "HoverTipPresenter needs an engine with the foundation attached";
        return;
    }
    startWait();
}

void HoverTipPresenter::startWait()
{
    // A wait may resume after the presenter is gone, so it tests this guarded pointer before it
    // touches a member.
    QPointer<HoverTipPresenter> self(this);
    // Fixed when the wait starts: switching everyWaitOpens later does not change the rule for
    // waits under way.
    const bool anyEntry = m_everyWaitOpens;
    TaskHandle wait = TaskHandle::start(
        [self, clock = m_clock, entry = m_entries, anyEntry](CancelToken cancel) -> QCoro::Task<void> {
            co_await clock->sleepFor(restBeforeShowing, std::move(cancel));
            if (!self || !self->m_hovering)
                co_return;
            // An interrupted wait decides nothing unless any wait may open the tip: the entry
            // it served is over.
            if (anyEntry || self->m_entries == entry)
                self->setShowing(true);
        });
    if (!anyEntry) {
        m_wait = wait;
        return;
    }
    // Finished handles are dropped whenever a wait is added, which keeps the list from growing
    // with every hover.
    std::erase_if(m_waits, [](const TaskHandle &pending) { return pending.isFinished(); });
    m_waits.push_back(wait);
}

void HoverTipPresenter::setEveryWaitOpens(bool everyWaitOpens)
{
    if (everyWaitOpens == m_everyWaitOpens)
        return;
    m_everyWaitOpens = everyWaitOpens;
    Q_EMIT everyWaitOpensChanged();
}

void HoverTipPresenter::dismiss()
{
    setShowing(false);
}

void HoverTipPresenter::toggle()
{
    setShowing(!m_showing);
}

void HoverTipPresenter::componentComplete()
{
    // A clock given to the constructor wins over the foundation's.
    if (m_clock)
        return;
    if (Foundation *foundation = Foundation::of(qmlEngine(this)))
        m_clock = &foundation->clock();
    else
        qmlWarning(this) << "HoverTipPresenter needs an engine with the foundation attached";
}

void HoverTipPresenter::setShowing(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

} // namespace quillmoss
