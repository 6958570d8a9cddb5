/*
 * Flattens an optional update job into a map with fixed keys for QML, naming the state through
 * stateName. The byte counts keep their own type here.
 */
#include "ui/pages/RowJobMap.h"

namespace quillmoss {

namespace {

QString stateName(LoaderCellState state)
{
    // Without a default case, the compiler can warn when a new state has no name here.
    switch (state) {
    case LoaderCellState::queued:
        return QStringLiteral("queued");
    case LoaderCellState::downloading:
        return QStringLiteral("downloading");
    case LoaderCellState::installing:
        return QStringLiteral("installing");
    case LoaderCellState::installed:
        return QStringLiteral("installed");
    }
    // Reached only by a value outside the cases above.
    return QStringLiteral("queued");
}

} // namespace

QVariantMap rowJobMap(const std::optional<UpdateJob> &job)
{
    if (!job)
        return {};
    return {{QStringLiteral("id"), job->id},
            {QStringLiteral("appName"), job->appName},
            {QStringLiteral("totalBytes"), job->totalBytes},
            {QStringLiteral("receivedBytes"), job->receivedBytes},
            {QStringLiteral("state"), stateName(job->state)}};
}

} // namespace quillmoss
