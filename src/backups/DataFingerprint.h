#pragma once

#include "backups/DataMeasure.h"

#include <QString>
#include <QStringList>

namespace quillmoss::DataBackup {

// What the data of some folders looks like without reading any file: one line per entry
// below them (skipped names left out, links not followed) with its kind and path from the
// folder's own name, and for a file its size and modification time in milliseconds, for a link
// its target text. The lines are NFC-normalized and sorted by code point, so neither the
// order the file system lists entries in nor the normalization of a name changes them.
QStringList fingerprintLines(const QStringList &folders);

// SHA-256 of the lines joined by "\n", as 64 lowercase hexadecimal digits. A file's contents
// changed without touching its size and time go unseen; everything else changes it. The same
// walk measures the folders as measureItems does, into `measured` when given.
QString fingerprint(const QStringList &folders, Measure *measured = nullptr);

} // namespace quillmoss::DataBackup
