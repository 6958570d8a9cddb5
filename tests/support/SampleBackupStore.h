#pragma once

#include <QDateTime>
#include <QString>

namespace quillmoss::test {

// The sample Mac's backup store, dated before `now`: Notekeeper with two kept versions (the
// newer with its data and settings) and the kept newer copy of a rollback, Clipper with one kept
// version and its data, Kitchen removed and installed again with its data still waiting, the
// removed Oldpaint with its sidecar and kept icon, and Podcaster with only a data snapshot.
// Answers false when a file cannot be written.
bool writeSampleBackupStore(const QString &root, const QDateTime &now);

} // namespace quillmoss::test
