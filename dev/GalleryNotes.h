#pragma once

#include "records/AppRecord.h"

#include <QList>

// Runs the event loop until the release notes of `records` are read (ReleaseNoteCache), or a
// few seconds pass: a sheet is drawn as it shows a moment after it opens.
void waitForReleaseNotes(const QList<quillmoss::AppRecord> &records);
