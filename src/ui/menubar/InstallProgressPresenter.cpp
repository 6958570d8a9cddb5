/*
 * Turns the state of the model's install queue into the panel's progress texts. It keeps no copy
 * of that state: three model signals are passed on as `changed`, and each getter then reads the
 * model afresh.
 */
#include "ui/menubar/InstallProgressPresenter.h"

#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "records/PercentText.h"
#include "ui/menubar/QueueActions.h"

#include <algorithm>

namespace quillmoss {

InstallProgressPresenter::InstallProgressPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // The signals share one list, so one added here must have the same parameters as the others.
    for (const auto input :
         {&QuillmossModel::jobsChanged, &QuillmossModel::installsPausedChanged, &QuillmossModel::queueProgressChanged})
        connect(&m_services.model, input, this, &InstallProgressPresenter::changed);
}

QString InstallProgressPresenter::summary() const
{
    const int total = int(m_services.model.jobs().size());
    const int finished = m_services.model.finishedJobCount();
    // While paused only finished jobs count, so two done out of five read "2 of 5 · paused"; while
    // running, the job in work counts as well, giving "Updating 3 of 5".
    if (m_services.model.installsPaused())
        return localizedInAppLanguage("%1 of %2 · paused").arg(finished).arg(total);
    if (total == 1)
        return localizedInAppLanguage("Updating");
    // The cap matters once all jobs are done: five finished of five would otherwise read "6 of 5".
    return localizedInAppLanguage("Updating %1 of %2").arg(std::min(total, finished + 1)).arg(total);
}

QString InstallProgressPresenter::percentText() const
{
    return wholePercent(fraction(), m_services.model.appLocale());
}

double InstallProgressPresenter::fraction() const
{
    return m_services.model.queueProgress();
}

bool InstallProgressPresenter::showsStopAll() const
{
    const QList<UpdateJob> &jobs = m_services.model.jobs();
    return std::any_of(jobs.begin(), jobs.end(),
                       [this](const UpdateJob &job) { return m_services.queue.canCancel(job.id); });
}

void InstallProgressPresenter::stopAll()
{
    m_services.model.cancelAllUpdates();
}

} // namespace quillmoss
