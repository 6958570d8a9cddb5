#pragma once

#include "records/SettingsEnums.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// When a pause of automatic installs ends. A pause until the user resumes is stored as a date
// too: one so far ahead that no clock reaches it.
namespace AutoPause {

QDateTime distantFuture();

// The end of a pause of `length` begun at `now`: an hour on, 08:00 of the next calendar day in
// `zone`, or the distant future.
QDateTime until(PauseLength length, const QDateTime &now, const QTimeZone &zone);

// A pause is in force at `now`.
bool isPaused(const std::optional<QDateTime> &until, const QDateTime &now);
// A pause is in force and has no end the clock will reach.
bool isUntilResumed(const std::optional<QDateTime> &until, const QDateTime &now);

} // namespace AutoPause

} // namespace quillmoss
