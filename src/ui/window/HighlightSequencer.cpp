#include "ui/window/HighlightSequencer.h"

#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"

#include <chrono>

namespace quillmoss {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds flashSettle{80};
constexpr milliseconds flashHold{2200};
constexpr double flashSpring = 0.35;
constexpr milliseconds revealSettle{250};
constexpr milliseconds revealSecondScroll{120};
constexpr milliseconds revealHold{2400};
constexpr double revealSpring = 0.3;

} // namespace

HighlightSequencer::HighlightSequencer(QuillmossModel &model, Clock &clock, std::function<bool()> reduceMotion,
                                       QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_clock(clock)
    , m_reduceMotion(std::move(reduceMotion))
{
    connect(&model, &QuillmossModel::highlightedUpdateIDChanged, this, [this] {
        if (const auto id = m_model.highlightedUpdateID())
            flash(*id);
    });
    connect(&model, &QuillmossModel::revealScrollIDChanged, this, [this] {
        if (const auto id = m_model.revealScrollID())
            reveal(*id);
    });
}

// The sequences hold the sequencer weakly and end without a trace once it is gone; the clock
// is the program's, which outlives every window.
void HighlightSequencer::flash(const QString &id)
{
    QPointer<HighlightSequencer> self(this);
    Clock *clock = &m_clock;
    TaskHandle::start([self, clock, id](CancelToken cancel) -> QCoro::Task<void> {
        co_await clock->sleepFor(flashSettle, cancel);
        if (!self)
            co_return;
        Q_EMIT self->scrollRequested(id, self->animates(), flashSpring);
        co_await clock->sleepFor(flashHold, cancel);
        if (!self)
            co_return;
        // A later request owns the highlight now.
        if (self->m_model.highlightedUpdateID() == id)
            self->m_model.setHighlightedUpdateID(std::nullopt);
    });
}

void HighlightSequencer::reveal(const QString &id)
{
    QPointer<HighlightSequencer> self(this);
    Clock *clock = &m_clock;
    TaskHandle::start([self, clock, id](CancelToken cancel) -> QCoro::Task<void> {
        co_await clock->sleepFor(revealSettle, cancel);
        if (!self)
            co_return;
        // The first jump lands the lazily built list near the row, so the second, animated
        // scroll finds the row built.
        Q_EMIT self->scrollRequested(id, false, revealSpring);
        co_await clock->sleepFor(revealSecondScroll, cancel);
        if (!self)
            co_return;
        Q_EMIT self->scrollRequested(id, self->animates(), revealSpring);
        co_await clock->sleepFor(revealHold, cancel);
        if (!self || self->m_model.revealScrollID() != id)
            co_return;
        self->m_model.setRevealScrollID(std::nullopt);
        self->m_model.setRevealedIDs({});
    });
}

} // namespace quillmoss
