#pragma once

#include "backups/DataManifest.h"
#include "core/Timestamp.h"
#include "records/DataBackupSettings.h"

#include <optional>
#include <utility>

namespace quillmoss::DataBackup {

// How one data backup of one app ended, with what its case carries; two outcomes are equal
// when their cases and their payloads are.
struct Outcome {
    using Case = OutcomeCase;

    Case value = Case::failed;
    // saved: the new snapshot's manifest.
    std::optional<Manifest> manifest;
    // tooLarge: the bytes the data measured.
    qint64 bytes = 0;
    // unchanged: the date of the snapshot that already holds this data.
    Timestamp date;

    static Outcome saved(Manifest written)
    {
        Outcome outcome = of(Case::saved);
        outcome.manifest = std::move(written);
        return outcome;
    }
    static Outcome tooLarge(qint64 measured)
    {
        Outcome outcome = of(Case::tooLarge);
        outcome.bytes = measured;
        return outcome;
    }
    static Outcome unchanged(Timestamp snapshotDate)
    {
        Outcome outcome = of(Case::unchanged);
        outcome.date = snapshotDate;
        return outcome;
    }
    // The app has no data folders.
    static Outcome nothing() { return of(Case::nothing); }
    // The app runs, or started while its data was copied.
    static Outcome appOpen() { return of(Case::appOpen); }
    static Outcome lowSpace() { return of(Case::lowSpace); }
    static Outcome driveMissing() { return of(Case::driveMissing); }
    // Making the folder, copying or writing the manifest failed.
    static Outcome failed() { return of(Case::failed); }

    // A case without payload; the factories above are the way to the others.
    static Outcome of(Case value)
    {
        Outcome outcome;
        outcome.value = value;
        return outcome;
    }

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

} // namespace quillmoss::DataBackup
