/*
 * Presents the pause of automatic installs and passes the user's choice of span on to the queue.
 * It stores no pause of its own: the getters read the model's stored end and the clock on each
 * call. When that end changes, endChanged() replaces the running timer and emits `changed`; when a
 * timed pause runs out, the timer emits it once more, so the view reads paused() again although
 * the model has not signalled.
 */
#include "ui/menubar/AutopilotPausePresenter.h"

#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "queue/AutoPause.h"
#include "records/AppLanguage.h"
#include "records/SkeletonDateText.h"
#include "ui/menubar/QueueActions.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace quillmoss {

namespace {

// The order must match the texts in choices(), as pause() looks up the span by the index of the
// chosen text.
constexpr PauseLength lengths[] = {PauseLength::hour, PauseLength::tomorrow, PauseLength::untilResumed};

} // namespace

AutopilotPausePresenter::AutopilotPausePresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.model, &QuillmossModel::autoPausedUntilChanged, this, &AutopilotPausePresenter::endChanged);
    // Picks up a pause that was already stored before this object was made.
    endChanged();
}

AutopilotPausePresenter::~AutopilotPausePresenter()
{
    m_endTimer.cancel();
}

// Wakes once the stored end has passed and tells the view, which tests the pause again.
void AutopilotPausePresenter::endChanged()
{
    // The old wait goes first, so a pause that was moved or ended does not wake the view at its
    // former end.
    m_endTimer.cancel();
    const std::optional<QDateTime> end = m_services.model.autoPausedUntil();
    const QDateTime now = m_services.clock.now();
    // A pause that lasts until resumed has no end to wait for.
    if (AutoPause::isPaused(end, now) && !AutoPause::isUntilResumed(end, now)) {
        // The added millisecond puts the wake just after the end, when the pause tests as over: an
        // end 1500 ms away waits 1501 ms.
        const auto wait = std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(*end)) + 1);
        // The task holds a guarded pointer, since the presenter may be gone when the wait returns.
        QPointer<AutopilotPausePresenter> self(this);
        Clock *clock = &m_services.clock;
        m_endTimer = TaskHandle::start([self, clock, wait](CancelToken cancel) -> QCoro::Task<void> {
            const bool elapsed = co_await clock->sleepFor(wait, cancel);
            if (elapsed && !cancel.stop_requested() && self)
                Q_EMIT self->changed();
        });
    }
    Q_EMIT changed();
}

bool AutopilotPausePresenter::paused() const
{
    return AutoPause::isPaused(m_services.model.autoPausedUntil(), m_services.clock.now());
}

QString AutopilotPausePresenter::pausedUntilText(const QDateTime &end, const QDateTime &now, const QLocale &locale,
                                                 const QTimeZone &zone)
{
    // Compares calendar days, not hours: at 23:30 a pause of one hour ends at 00:30 the next day,
    // so the weekday is shown.
    const bool today = end.toTimeZone(zone).date() == now.toTimeZone(zone).date();
    return localizedInAppLanguage("Paused until %1")
        .arg(formatBySkeleton(end, today ? u"jmm" : u"EEEjmm", locale, zone));
}

QString AutopilotPausePresenter::pausedText() const
{
    const std::optional<QDateTime> end = m_services.model.autoPausedUntil();
    // A missing end is given the open-ended text too, so `end` holds a value below.
    if (!end || m_services.queue.isPausedUntilResumed())
        return localizedInAppLanguage("Paused until you resume");
    return pausedUntilText(*end, m_services.clock.now(), m_services.model.appLocale(), m_services.zone);
}

QStringList AutopilotPausePresenter::choices() const
{
    return {localizedInAppLanguage("For 1 hour"), localizedInAppLanguage("Until tomorrow"),
            localizedInAppLanguage("Until I resume")};
}

void AutopilotPausePresenter::pause(int index)
{
    // The index comes from the view; anything outside 0 to 2 is ignored.
    if (index < 0 || index >= int(std::size(lengths)))
        return;
    m_services.queue.pauseAutoUpdates(lengths[index]);
}

void AutopilotPausePresenter::resume()
{
    m_services.queue.resumeAutoUpdates();
}

} // namespace quillmoss
