#pragma once

#include "core/FileError.h"
#include "core/RawEnum.h"
#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss::DataBackup {

// restore.journal: what a data restore is about to do or has done, written before it touches
// anything, so that a restore cut short can be finished or undone at the next launch.
struct Journal {
    enum class Phase {
        // Folders are being swapped: some may be in place, some not yet.
        swapping,
        // Every folder is in place; only the set-aside folders are left to dispose of.
        swapped,
    };

    struct Entry {
        // The app's data folder being replaced.
        QString original;
        // The copy put in its place, or the folder moved there.
        QString source;
        // Something was at `original` when the journal was first written.
        bool hadOriginal = false;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    Phase phase = Phase::swapping;
    // The sources are moved into place rather than copied.
    bool moving = false;
    // In restore order.
    QList<Entry> entries;
    // Where the set-aside folders go once the restore is finished; the Trash when absent.
    std::optional<QString> asidesInto;
    // The app whose data is restored.
    std::optional<QString> bundleID;

    friend bool operator==(const Journal &, const Journal &) = default;
};

// What a data folder is renamed to while a restore replaces it, in its own parent folder so
// the rename never crosses a volume.
inline constexpr const char16_t *asideSuffix = u".quillmoss-newer";
QString asidePath(const Journal::Entry &entry);

// Compact JSON; the optional keys are left out when absent.
QByteArray encodeJournal(const Journal &journal);
// Nothing when a required key is missing or mistyped, or the phase is unknown.
std::optional<Journal> decodeJournal(const QByteArray &json);

// Replaces the journal at `path` at once, making its folder first.
Result<void, FileError> writeJournal(const Journal &journal, const QString &path);
// Puts the journal at `path` only when no journal is there, in one step no other restore can
// come between: true when this call placed it, false when one was there already.
Result<bool, FileError> claimJournal(const Journal &journal, const QString &path);
// The journal at `path`: nothing when no file is there, the reason when one is there but
// cannot be read or decoded.
Result<std::optional<Journal>, QString> readJournal(const QString &path);
// Renames a journal that cannot be read to "<name>.unreadable", or "<name>.unreadable-N" when
// that is taken, so restores can run again and the file is kept for a look; logs where it went.
// False when it stays where it is.
bool setAsideUnreadableJournal(const QString &path, const QString &reason);

} // namespace quillmoss::DataBackup

namespace quillmoss {

template <>
struct EnumCases<DataBackup::Journal::Phase> {
    static constexpr std::array<std::pair<DataBackup::Journal::Phase, const char16_t *>, 2> table{{
        {DataBackup::Journal::Phase::swapping, u"swapping"},
        {DataBackup::Journal::Phase::swapped, u"swapped"},
    }};
};

} // namespace quillmoss
