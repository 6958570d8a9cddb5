#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss {

// How one brew run ended: its status (the signal's number when a signal ended it) and what
// it printed, standard error included.
struct BrewRunResult {
    int status = 0;
    // The first 256 lines, with a note at the end when more came.
    QString output;
    // The last 32 lines after those 256, oldest first: brew's verdict comes at the end.
    QStringList linesAfterCut;

    // What the readers of brew's output read: the kept output followed by the last lines.
    QString readerText() const;
};

} // namespace quillmoss
