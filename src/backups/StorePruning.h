#pragma once

#include "core/Timestamp.h"

#include <QString>

#include <chrono>
#include <optional>

namespace quillmoss {

// The age and count rules of the store applied to one folder each. Plain file work on the
// values handed in, for any thread; every removal ignores its failure, which the next pass
// tries again. An item's age is `now` minus its content modification date (the distant past
// when that cannot be read), a complete data snapshot's the date of its manifest.

// How long a leftover (a staging folder, an unfinished snapshot) may stay.
inline constexpr std::chrono::seconds staleAge{86'400};

// Seconds from `date` to `now`.
double ageOf(Timestamp date, Timestamp now);

// An app folder of the store or its "Forward" folder (known by that name): every item but the
// data companions goes once older than `window`. In "Forward" a data companion goes with the
// same age. In an app folder one without a complete manifest goes; one whose `retention` ran
// out becomes the app's data-only snapshot when `dataOn`, else goes; one whose archive is gone
// becomes the data-only snapshot as well. The subfolders "Forward" and "Snapshot" and hidden
// entries are not looked at.
void pruneKeptFolder(const QString &folder, std::optional<std::chrono::seconds> retention, bool dataOn, Timestamp now,
                     std::chrono::seconds window);

// An app's "Snapshot" folder: unfinished snapshots older than staleAge go, complete ones but
// the newest go, and the newest too when `retention` ran out for it and not `keepNewest`; the
// folder itself goes when that emptied it.
void pruneSnapshotFolder(const QString &folder, std::optional<std::chrono::seconds> retention, bool keepNewest,
                         Timestamp now);

// Each entry of `folder` older than `maximumAge` goes, once every data snapshot directly in it
// went first (one holding copied data to the Trash); an entry whose data stays, stays.
void sweepStaleEntries(const QString &folder, Timestamp now, std::chrono::seconds maximumAge);

// Keeps the newest max(1, keep) archives of an app folder by date; each older one goes with
// its settings and data companions.
void trimKeptVersions(const QString &folder, int keep);

} // namespace quillmoss
