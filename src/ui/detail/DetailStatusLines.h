#pragma once

#include "download/UpdateVerification.h"
#include "ui/detail/DetailContext.h"

#include <QStringList>

#include <optional>

namespace quillmoss {

struct AppRecord;

// The plain sentences under the detail sheet's header: what the program will or won't do for
// the app and why. All localized.
namespace DetailStatusLines {

// The base case: the one that holds of exclusion, no source, up to date, rollback hold, manual
// reasons, a takeover, a manual update, or the first release-note lines (none while they are
// read).
QStringList explanationLines(const AppRecord &record, const DetailContext &context);
// What the last install of the version now on disk verified; nothing when the app's newest
// entry failed, is of another version or carries none.
std::optional<UpdateVerification> latestVerification(const AppRecord &record, const DetailContext &context);
// Signed, same bundle, and neither another developer nor a refusal by the system.
bool isClean(const UpdateVerification &verification);
// The explanation with the failures, blocks, tips and warnings put in front, at most five.
QStringList statusLines(const AppRecord &record, const DetailContext &context);

} // namespace DetailStatusLines

} // namespace quillmoss
