#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillmoss {

// The files of a staged kept version on their way into the store: the archive and its
// companions "<label>.settings" and "<label>.data" beside it.

// "<folder>/<label>" of an archive "<folder>/<label>.zip", to which a companion's suffix is added.
QString companionStem(const QString &archive);

// Puts the item at `from` where `to` is in one rename, so at every moment one of the two is
// there: whatever was at `to` is swapped to `from` and removed only once the swap succeeded.
// False, with both left as they were, when the rename fails (another volume among others).
bool replaceItem(const QString &from, const QString &to);

// The item's modification date, which the store reads as the moment it kept the item.
bool setModificationDate(const QString &path, const QDateTime &date);

// For ".settings" and then ".data": when the staged archive has that companion, it replaces the
// same-named one beside `destination` (see replaceItem) and is dated `now`. A companion the
// staged archive does not bring leaves the one beside the destination alone; failures are
// ignored.
void moveArchiveCompanions(const QString &stagedArchive, const QString &destination, const QDateTime &now);

// Removes the folder holding `url` (the staging folder of a staged archive, or a download's
// temporary folder), errors ignored; nothing for no url.
void removeContainingFolder(const std::optional<QString> &url);

} // namespace quillmoss
