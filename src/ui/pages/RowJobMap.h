#pragma once

#include "records/QueueRows.h"

#include <QVariantMap>

#include <optional>

namespace quillmoss {

// A row's update job as the row status view reads it: {id, appName, totalBytes, receivedBytes,
// state}, with the state by name; empty without a job.
QVariantMap rowJobMap(const std::optional<UpdateJob> &job);

} // namespace quillmoss
