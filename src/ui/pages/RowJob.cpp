/*
 * Converts an update job to and from the flat value QML reads, using one table of state names for
 * both directions so the two cannot drift apart. A missing job becomes a default RowJob, but job()
 * has no such case and turns an empty id into a job with an empty id.
 */
#include "ui/pages/RowJob.h"

#include <array>
#include <utility>

namespace quillmoss {

namespace {

constexpr std::array<std::pair<LoaderCellState, const char16_t *>, 4> stateNames{{
    {LoaderCellState::queued, u"queued"},
    {LoaderCellState::downloading, u"downloading"},
    {LoaderCellState::installing, u"installing"},
    {LoaderCellState::installed, u"installed"},
}};

} // namespace

RowJob RowJob::of(const std::optional<UpdateJob> &job)
{
    if (!job)
        return {};
    QString state = QStringLiteral("queued");
    for (const auto &[value, name] : stateNames) {
        if (value == job->state)
            state = QString::fromUtf16(name);
    }
    return {job->id, job->appName, double(job->totalBytes), double(job->receivedBytes), state};
}

UpdateJob RowJob::job() const
{
    UpdateJob job;
    job.id = id;
    job.appName = appName;
    job.totalBytes = qint64(totalBytes);
    job.receivedBytes = qint64(receivedBytes);
    // A name not in the table leaves job.state at the default UpdateJob gives it.
    for (const auto &[value, name] : stateNames) {
        if (state == QStringView(name))
            job.state = value;
    }
    return job;
}

} // namespace quillmoss
