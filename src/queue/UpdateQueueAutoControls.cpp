/*
 * Turns automatic updates on or off, pauses them for a time, wakes the queue when quiet hours
 * start, and words the note a row shows about its pending install. The model holds the level and
 * the pause; the stored defaults get the pause's end and the level to return to. Each of the two
 * timers is a task kept in a member, and scheduling one cancels its predecessor first. Both timers
 * end in autoUpdatePass. Without m_auto no new quiet wake, pause or switch takes effect.
 */
#include "queue/UpdateQueue.h"

#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "queue/AutoPause.h"
#include "queue/LocalTime.h"
#include "queue/QueueLog.h"
#include "queue/QuietHours.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <chrono>

namespace quillmoss {

namespace {

using namespace std::chrono_literals;

const QString pausedUntilKey = QStringLiteral("autoPausedUntil");
const QString levelBeforeOffKey = QStringLiteral("autonomyBeforeOff");

// The wait until `at`, never below `floor`: a moment the Mac slept through still comes, a
// little later.
std::chrono::milliseconds waitUntil(const Clock &clock, const QDateTime &at, std::chrono::milliseconds floor)
{
    // Negative once `at` has passed: 5 s late gives -5000 ms, which becomes 1 s for the quiet wake
    // and 0 for the end of a pause.
    return std::max(std::chrono::milliseconds(clock.now().msecsTo(at)), floor);
}

void cancelTask(TaskHandle &task)
{
    task.cancel();
    task = TaskHandle();
}

} // namespace

void UpdateQueue::scheduleQuietWake()
{
    // Comes before the early returns, so an old wake does not outlive a change that leaves no new
    // one.
    cancelTask(m_quietWake);
    if (!m_auto)
        return;
    const QuietHours window{m_model.quietHoursEnabled(), m_model.quietStartHour(), m_model.quietEndHour()};
    const std::optional<QDateTime> wake = window.nextStart(m_clock.now(), m_auto->zone);
    // No such hour in the coming days: the next scan or change of settings runs the pass.
    if (!wake)
        return;
    // The task holds a QPointer instead of `this`: it turns null if the queue is destroyed while
    // the task sleeps.
    QPointer<UpdateQueue> self(this);
    m_quietWake = TaskHandle::start([self, wake = *wake](CancelToken cancel) -> QCoro::Task<void> {
        QPointer<UpdateQueue> queue = self;
        co_await wakeForQuietHours(std::move(queue), wake, std::move(cancel));
    });
}

QCoro::Task<void> UpdateQueue::wakeForQuietHours(QPointer<UpdateQueue> queue, QDateTime wake, CancelToken cancel)
{
    if (!queue)
        co_return;
    // The clock outlives the queue.
    Clock &clock = queue->m_clock;
    co_await clock.sleepFor(waitUntil(clock, wake, 1s), cancel);
    // Both can change during the sleep: the queue may be gone, or a newer schedule may have
    // cancelled this wake.
    if (queue && !cancel.stop_requested())
        queue->autoUpdatePass();
}

// Writes nothing itself; all it does is run the automatic pass.
void UpdateQueue::saveAutonomy()
{
    autoUpdatePass();
}

void UpdateQueue::setAutoUpdatesEnabled(bool enabled)
{
    if (!m_auto)
        return;
    if (!enabled) {
        const AutonomyLevel level = m_model.autonomy();
        // Already off: storing now would overwrite the remembered level with `nothing`.
        if (level == AutonomyLevel::nothing)
            return;
        // A failed write is only logged, and the updates still go off.
        if (!m_auto->defaults.setString(levelBeforeOffKey, rawValue(level)))
            qCWarning(lcQueue).noquote() << QStringLiteral("Could not store %1").arg(levelBeforeOffKey);
        m_model.setAutonomy(AutonomyLevel::nothing);
        return;
    }
    // Only a remembered "security fixes only" is kept; anything else turns everything on.
    const std::optional<QString> before = m_auto->defaults.stringValue(levelBeforeOffKey);
    // An empty optional equals no string, so with nothing remembered the level becomes
    // `everything`.
    const bool securityOnly = before == rawValue(AutonomyLevel::securityOnly);
    m_model.setAutonomy(securityOnly ? AutonomyLevel::securityOnly : AutonomyLevel::everything);
}

void UpdateQueue::pauseAutoUpdates(PauseLength length)
{
    if (!m_auto)
        return;
    const QDateTime until = AutoPause::until(length, m_clock.now(), m_auto->zone);
    // Set before scheduleAutoResume, which reads the end from the model. If the write below fails,
    // the pause still holds for this run.
    m_model.setAutoPausedUntil(until);
    if (!m_auto->defaults.setDate(pausedUntilKey, until))
        qCWarning(lcQueue).noquote() << QStringLiteral("Could not store %1").arg(pausedUntilKey);
    scheduleAutoResume();
}

void UpdateQueue::scheduleAutoResume()
{
    // Needed even when no timer follows: after a short pause is changed to an open-ended one, the
    // old timer would otherwise end it early.
    cancelTask(m_autoResumeTask);
    const std::optional<QDateTime> until = m_model.autoPausedUntil();
    // An end at or past distantFuture gets no timer; such a pause lasts until something else calls
    // resumeAutoUpdates.
    if (!until || *until >= AutoPause::distantFuture())
        return;
    QPointer<UpdateQueue> self(this);
    m_autoResumeTask = TaskHandle::start([self, end = *until](CancelToken cancel) -> QCoro::Task<void> {
        QPointer<UpdateQueue> queue = self;
        co_await resumeAfterPause(std::move(queue), end, std::move(cancel));
    });
}

QCoro::Task<void> UpdateQueue::resumeAfterPause(QPointer<UpdateQueue> queue, QDateTime end, CancelToken cancel)
{
    if (!queue)
        co_return;
    Clock &clock = queue->m_clock;
    co_await clock.sleepFor(waitUntil(clock, end, 0ms), cancel);
    if (queue && !cancel.stop_requested())
        queue->resumeAutoUpdates();
}

void UpdateQueue::resumeAutoUpdates()
{
    // When the pause ran out by itself, this cancels the very task that made the call, which has
    // already done its last check of the token.
    cancelTask(m_autoResumeTask);
    m_model.setAutoPausedUntil(std::nullopt);
    if (m_auto && !m_auto->defaults.remove(pausedUntilKey))
        qCWarning(lcQueue).noquote() << QStringLiteral("Could not remove %1").arg(pausedUntilKey);
    autoUpdatePass();
}

bool UpdateQueue::isPausedUntilResumed() const
{
    return AutoPause::isUntilResumed(m_model.autoPausedUntil(), m_clock.now());
}

std::optional<QString> UpdateQueue::autoUpdateNote(const AppRecord &record)
{
    const QString &id = record.id();
    // Checked before m_auto and the pause: an install set to follow a quit keeps its note whatever
    // the automatic updates do.
    if (m_model.installOnQuitIDs().contains(id))
        return QCoreApplication::translate("Quillmoss", "installs when you quit it");
    const QDateTime now = m_clock.now();
    if (!m_auto || AutoPause::isPaused(m_model.autoPausedUntil(), now))
        return std::nullopt;
    // One list for all the rows, made again only after an input of it changed.
    if (m_candidatesStale)
        rememberCandidates(unpausedCandidates());
    if (!m_candidateIDs.contains(id))
        return std::nullopt;
    if (m_model.conditionWait() == InstallConditions::Wait::power)
        return QCoreApplication::translate("Quillmoss", "waits for power");
    if (m_model.conditionWait() == InstallConditions::Wait::network)
        return QCoreApplication::translate("Quillmoss", "waits for Wi-Fi");
    if (m_model.waitingForQuitIDs().contains(id))
        return QCoreApplication::translate("Quillmoss", "installs when you quit it");
    // A security fix, or any candidate while quiet hours allow installs, has no hour to wait for
    // and so gets no note.
    if ((record.update && record.update->isSecurityFix) || quietHoursAllow(now))
        return std::nullopt;
    // Only the time of day is shown, so today's date serves even when the hour has passed: at
    // 23:00 with a start hour of 1, the note names 1:00.
    const QDateTime local = localNow();
    const QDateTime start =
        LocalTime::firstAt(local.date(), QTime(m_model.quietStartHour(), 0), m_auto->zone).value_or(local);
    return QCoreApplication::translate("Quillmoss", "installs at ")
           + m_model.appLocale().toString(start.time(), QLocale::ShortFormat);
}

} // namespace quillmoss
