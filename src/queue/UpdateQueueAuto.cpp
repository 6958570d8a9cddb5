#include "queue/UpdateQueue.h"

#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "queue/AutoPause.h"
#include "queue/QuietHours.h"
#include "queue/RunningAppList.h"
#include "scan/InstallConditions.h"
#include "tools/MajorUpgrade.h"

#include <algorithm>

namespace quillmoss {

namespace {

// Settings whose every assignment, changed or not, asks for a fresh decision. "updateOnQuit"
// is not among them: the app-quit handling reads it when an app quits.
bool rerunsPass(const QString &key)
{
    return key == u"carefulInstalls" || key == u"quietHours" || key == u"quietStart" || key == u"quietEnd";
}

bool isSecurityFix(const AppRecord &record)
{
    return record.update && record.update->isSecurityFix;
}

bool comesFromStore(const AppRecord &record)
{
    return record.update && record.update->via == UpdateSource::macAppStore;
}

QuietHours quietHoursOf(const QuillmossModel &model)
{
    return {model.quietHoursEnabled(), model.quietStartHour(), model.quietEndHour()};
}

} // namespace

void UpdateQueue::setAutoParts(AutoParts parts)
{
    const bool first = !m_auto;
    m_auto.emplace(std::move(parts));
    if (!first)
        return;
    connect(&m_model, &QuillmossModel::settingAssigned, this, [this](const QString &key) {
        if (key == u"autonomy")
            saveAutonomy();
        else if (rerunsPass(key))
            autoUpdatePass();
    });
    // The notes read the last candidate list until one of its inputs changes.
    for (const auto input : {&QuillmossModel::pendingUpdatesChanged, &QuillmossModel::autonomyChanged,
                             &QuillmossModel::rollbackHeldIDsChanged, &QuillmossModel::manualOnlyIDsChanged,
                             &QuillmossModel::failedChanged, &QuillmossModel::storeFallbacksChanged})
        connect(&m_model, input, this, [this] { m_candidatesStale = true; });
}

QDateTime UpdateQueue::localNow() const
{
    return m_clock.now().toTimeZone(m_auto->zone);
}

bool UpdateQueue::quietHoursAllow(const QDateTime &at) const
{
    return quietHoursOf(m_model).allows(at, m_auto ? m_auto->zone : QTimeZone::systemTimeZone());
}

void UpdateQueue::autoUpdatePass()
{
    if (!m_auto)
        return;
    // Until the first-run flow ends the user has not chosen what may install by itself.
    if (!m_auto->defaults.boolValue(QStringLiteral("hasCompletedOnboarding")).value_or(false))
        return;

    const QDateTime now = m_clock.now();
    QList<AppRecord> candidates;
    if (!AutoPause::isPaused(m_model.autoPausedUntil(), now)) {
        candidates = unpausedCandidates();
        rememberCandidates(candidates);
    }
    const bool quietNow = quietHoursAllow(now);
    const auto dueNow = [quietNow](const AppRecord &record) { return isSecurityFix(record) || quietNow; };

    // Listed once for the whole pass, and only when some candidate is due.
    std::optional<RunningAppList> running;
    const auto isOpen = [&](const AppRecord &record) {
        if (!running)
            running.emplace(m_auto->runningApps);
        return running->runs(record.app.path);
    };
    QList<AppRecord> due;
    IdSet waiting;
    for (const AppRecord &record : candidates) {
        if (!dueNow(record))
            continue;
        if (!isOpen(record))
            due.append(record);
        else if (m_model.updateOnQuit())
            waiting.insert(record.id());
    }
    m_model.setWaitingForQuitIDs(waiting);

    if (!quietNow
        && std::any_of(candidates.cbegin(), candidates.cend(), [](const AppRecord &r) { return !isSecurityFix(r); }))
        scheduleQuietWake();

    m_model.setConditionWait(m_model.carefulAutoInstalls() ? m_auto->conditions.wait() : std::nullopt);
    if (!m_model.conditionWait())
        enqueueDue(due);
    m_model.setJustQuitIDs({});
}

void UpdateQueue::enqueueDue(const QList<AppRecord> &due)
{
    if (due.isEmpty())
        return;
    const QuillmossModel::TriggerGroups groups = m_model.groupByTrigger(due);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group)
        enqueue(group.value(), group.key());
}

QList<AppRecord> UpdateQueue::autoCandidates() const
{
    if (!m_auto || AutoPause::isPaused(m_model.autoPausedUntil(), m_clock.now()))
        return {};
    return unpausedCandidates();
}

QList<AppRecord> UpdateQueue::unpausedCandidates() const
{
    const AutonomyLevel autonomy = m_model.autonomy();
    if (autonomy == AutonomyLevel::nothing)
        return {};
    const int year = localNow().date().year();
    QList<AppRecord> admitted;
    for (const AppRecord &record : m_model.pendingUpdates()) {
        if (autonomy == AutonomyLevel::securityOnly && !isSecurityFix(record))
            continue;
        // Setapp's apps, manual updates and sources this program cannot install from.
        if (!record.canUpdateInApp(m_auto->storeTool))
            continue;
        // Taking over a copy installed another way needs the user's leave.
        if (record.update->takesOverCopy.value_or(false))
            continue;
        if (!passesMajorVersionRule(record.app.shortVersion, record.update->shortVersion, year))
            continue;
        admitted.append(record);
    }
    // The helper's files are read only when an App Store update depends on them.
    const bool helperCurrent = std::any_of(admitted.cbegin(), admitted.cend(), comesFromStore)
                               && m_auto->isHelperCurrent && m_auto->isHelperCurrent();
    QList<AppRecord> candidates;
    for (const AppRecord &record : std::as_const(admitted)) {
        if (isAutoEligible(record, helperCurrent))
            candidates.append(record);
    }
    return candidates;
}

void UpdateQueue::rememberCandidates(const QList<AppRecord> &candidates)
{
    m_candidateIDs.clear();
    for (const AppRecord &record : candidates)
        m_candidateIDs.insert(record.id());
    m_candidatesStale = false;
}

bool UpdateQueue::isAutoEligible(const AppRecord &record, bool helperCurrent) const
{
    if (!record.update || !record.canUpdateInApp(m_auto ? m_auto->storeTool : hasStoreTool()))
        return false;
    const AvailableUpdate &update = *record.update;
    const QString &id = record.id();
    // An administrator's installer script never runs without the user there to approve it;
    // a failed release waits for the user to try again.
    return !update.takesOverCopy.value_or(false) && update.caskInstaller != CaskInstaller::scriptAsAdmin
           && !m_model.rollbackHeldIDs().contains(id) && !m_model.manualOnlyIDs().contains(id)
           && !update.prerelease.value_or(false) && !m_model.failed().hasEntry(id)
           && !m_model.storeFallbacks().entries.contains(id)
           // The pass never installs the helper itself: that asks for an administrator.
           && (update.via != UpdateSource::macAppStore || helperCurrent);
}

bool UpdateQueue::passesMajorVersionRule(const QString &installed, const QString &offered, int year)
{
    return !isMajorUpgrade(installed, offered, year);
}

void UpdateQueue::enqueueIfEligible(const QString &id)
{
    const auto found = m_model.recordsByID().constFind(id);
    if (found == m_model.recordsByID().constEnd() || !found->update || found->app.isSetappManaged())
        return;
    enqueue({*found}, HistoryEntry::Trigger::onQuit, true);
}

} // namespace quillmoss
