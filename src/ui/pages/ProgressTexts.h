#pragma once

#include "backups/DataProgress.h"
#include "records/QueueRows.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillmoss {

// What the progress views of the pages say and in which colour: the status of an update job
// (with the backup or restore of its data, when one runs, taking precedence), of a data copy
// alone and of a rollback. Percentages and byte counts are written in the user's locale.
class ProgressTexts
{
public:
    using Entry = std::optional<DataProgress::Entry>;
    // Palette names of the colours a status is drawn in.
    enum class Ink { ink, accent, inkSecondary };

    // No fraction digits; the share as given (150 % stays 150 %).
    static QString percent(double fraction);
    static QString byteCount(qint64 bytes);
    // The share of a data copy; none until its size is known.
    static std::optional<double> entryFraction(const DataProgress::Entry &entry);
    // "%1 of %2" of the bytes copied, once the size is known; empty before.
    static QString entryHelp(const Entry &entry);
    static QString dataText(DataProgress::Kind kind);

    static std::optional<double> jobFraction(const UpdateJob &job, const Entry &entry);
    static bool jobShowsBar(const UpdateJob &job, const Entry &entry);
    static QString jobText(const UpdateJob &job, const Entry &entry);
    static Ink jobInk(const UpdateJob &job, const Entry &entry);

    static std::optional<double> rollbackFraction(const Entry &entry);
    // Whatever the entry's kind: data brought back by a rollback is a restore.
    static QString rollbackText(const Entry &entry);
    // An undo shows no copy of its own: it moves the newer version's data back whole.
    static QString undoText();
    // The card's heading over the app's name.
    static QString rollbackCaption(bool undoing);

    // What assistive technology reads for a row's status.
    static QString accessibleLabel(const QString &appName, const QString &status);
    static QString inkName(Ink ink);
};

} // namespace quillmoss
