/*
 * Narrows a list of pending updates to those that may be picked, testing each record on its own
 * and keeping the order of the list. Nothing is stored between calls, so an answer is only as
 * fresh as the lists passed in.
 */
#include "ui/window/UpdateEligibility.h"

#include <algorithm>

namespace quillmoss::UpdateEligibility {

// An unset takesOverCopy counts as false.
bool isSelectable(const AppRecord &record, bool storeTool)
{
    // canUpdateInApp already refuses Setapp's apps, manual updates and sources this program
    // cannot install from.
    return record.canUpdateInApp(storeTool) && !(record.update && record.update->takesOverCopy.value_or(false));
}

QList<AppRecord> installableUpdates(const QList<AppRecord> &pending, const QList<UpdateJob> &jobs, bool storeTool)
{
    QList<AppRecord> kept;
    for (const AppRecord &record : pending) {
        // Any state but installed counts as running, so a job that stopped short hides its update
        // for as long as it stays in jobs.
        const bool running = std::any_of(jobs.cbegin(), jobs.cend(), [&record](const UpdateJob &job) {
            return job.id == record.id() && job.state != LoaderCellState::installed;
        });
        if (!running && isSelectable(record, storeTool))
            kept.append(record);
    }
    return kept;
}

QList<AppRecord> selectAllUpdates(const QList<AppRecord> &pending)
{
    QList<AppRecord> kept;
    // The lambda lets the default storeTool apply.
    std::copy_if(pending.cbegin(), pending.cend(), std::back_inserter(kept),
                 [](const AppRecord &record) { return isSelectable(record); });
    return kept;
}

} // namespace quillmoss::UpdateEligibility
