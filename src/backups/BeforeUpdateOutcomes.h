#pragma once

#include "backups/DataOutcome.h"

#include <QHash>
#include <QString>

#include <optional>

namespace quillmoss::DataBackup {

// Why an app's data was not snapshotted before its last update, by bundle id, for the install
// result and the undo of a rollback to explain. One table for the process, safe from any
// thread; its lock is held for one operation at a time.

// Keeps a tooLarge, appOpen, lowSpace, driveMissing or failed outcome for the app, replacing
// the one before; any other outcome clears the app's entry.
void noteBeforeUpdateOutcome(const Outcome &outcome, const QString &bundleID);
// Reads and clears the app's entry in one step.
std::optional<Outcome> takeBeforeUpdateOutcome(const QString &bundleID);
// The whole table as it is now.
QHash<QString, Outcome> beforeUpdateOutcomes();

} // namespace quillmoss::DataBackup
