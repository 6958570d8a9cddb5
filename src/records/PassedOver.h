#pragma once

#include <QString>

namespace quillmoss {

// Logs that the scan passed over the file at `path` and why. Every scan meets the same broken
// bundle or file again: the log names each once a run, the repeats only at debug level.
void logPassedOver(const QString &path, const QString &reason);

} // namespace quillmoss
