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
    m_wait.cancel();
}

void HoverTipPresenter::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    // A wait still running belongs to an earlier entry: it must not show the tip.
    m_wait.cancel();
    m_wait = {};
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
    QPointer<HoverTipPresenter> self(this);
    m_wait = TaskHandle::start([self, clock = m_clock, entry = m_entries](CancelToken cancel) -> QCoro::Task<void> {
        co_await clock->sleepFor(restBeforeShowing, std::move(cancel));
        // An interrupted wait decides nothing: the entry it served is over.
        if (self && self->m_entries == entry && self->m_hovering)
            self->setShowing(true);
    });
}

void HoverTipPresenter::dismiss()
{
    setShowing(false);
}

void HoverTipPresenter::componentComplete()
{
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
