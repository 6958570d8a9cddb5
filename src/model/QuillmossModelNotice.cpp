/*
 * Shows one completion notice at a time and takes it down after a wait: 12 seconds with an undo, 5
 * without, and 2.5 once the pointer leaves it. The running countdown is held in
 * m_completionNoticeTask, and arming a new one cancels the old, so an earlier notice cannot clear
 * a later one.
 */
#include "model/QuillmossModel.h"

#include "core/Clock.h"

#include <chrono>

namespace quillmoss {

namespace {
constexpr double undoSeconds = 12.0;
constexpr double plainSeconds = 5.0;
constexpr double afterHoverSeconds = 2.5;
} // namespace

void QuillmossModel::showCompletionNotice(const QString &text, const UrlList &icons, AsyncAction undo)
{
    // This has to be read before the action is moved away below, after which it could no longer be
    // tested.
    const bool hasUndo = static_cast<bool>(undo);
    setCompletionNotice(text);
    setCompletionIcons(icons);
    setCompletionUndo(std::move(undo));
    setCompletionNoticeHovered(false);
    armNoticeDismissal(hasUndo ? undoSeconds : plainSeconds);
}

void QuillmossModel::armNoticeDismissal(double seconds)
{
    m_completionNoticeTask.cancel();
    const auto delay = std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
    QPointer<QuillmossModel> self(this);
    Clock *clock = &m_clock;
    m_completionNoticeTask = TaskHandle::start([self, clock, delay](CancelToken cancel) -> QCoro::Task<void> {
        // A cancelled wait belongs to a notice that was replaced, hovered or dismissed.
        if (!co_await clock->sleepFor(delay, cancel) || !self)
            co_return;
        self->setCompletionNotice(std::nullopt);
        self->setCompletionIcons({});
        self->setCompletionUndo({});
        self->m_completionNoticeTask = {};
    });
}

void QuillmossModel::setNoticeHovered(bool hovering)
{
    // Repeated events with the same state are dropped, so they cannot restart the countdown.
    if (!m_completionNotice || hovering == m_completionNoticeHovered)
        return;
    setCompletionNoticeHovered(hovering);
    if (hovering) {
        m_completionNoticeTask.cancel();
        m_completionNoticeTask = {};
    } else {
        armNoticeDismissal(afterHoverSeconds);
    }
}

void QuillmossModel::dismissCompletionNotice()
{
    m_completionNoticeTask.cancel();
    m_completionNoticeTask = {};
    setCompletionNoticeHovered(false);
    setCompletionNotice(std::nullopt);
    setCompletionIcons({});
    setCompletionUndo({});
}

} // namespace quillmoss
