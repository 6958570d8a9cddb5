#include "backups/DataRestore.h"

#include "backups/BackupsLog.h"
#include "backups/DataCopy.h"
#include "backups/DataMeasure.h"
#include "backups/DataUpkeep.h"
#include "backups/StoreFiles.h"
#include "backups/StorePath.h"
#include "platform/AtomicRename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace quillmoss::DataBackup {

namespace {

using StoreFiles::somethingAt;

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void removeJournal(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        qCWarning(lcRollback).noquote() << "could not remove the restore journal" << path << ":" << systemReason();
}

void logLeftInPlace(const QStringList &left, const char *when)
{
    for (const QString &path : left)
        qCWarning(lcRollback).noquote() << "set-aside data left in place" << when << ":" << path;
}

std::optional<FileError> swapEntry(const Journal::Entry &entry, bool moving, CopyProgress *progress,
                                   const FileCloner &cloner)
{
    if (somethingAt(entry.original) && AtomicRename::withoutReplacing(entry.original, asidePath(entry)) != 0)
        return FileError{entry.original, systemReason()};
    const QString parent = QFileInfo(entry.original).path();
    if (!QDir().mkpath(parent))
        return FileError{parent, QStringLiteral("the folder cannot be made")};
    if (moving) {
        if (Result<void, FileError> moved = moveItem(entry.source, entry.original, cloner); !moved)
            return moved.error();
        return std::nullopt;
    }
    QSet<QString> skipped;
    if (Result<Measure, FileError> copied = copyTree(entry.source, entry.original, skipped, progress, cloner); !copied)
        return copied.error();
    return std::nullopt;
}

// Why the request may not start, before anything is written.
std::optional<RestoreError> refusal(Journal &journal, const RestoreRequest &request)
{
    if (somethingAt(request.journal))
        return RestoreError::restoreInProgress;
    if (const std::optional<QString> problem = journalProblem(journal, request.places)) {
        qCWarning(lcRollback).noquote() << "data restore of" << request.bundleID << "refused:" << *problem;
        return RestoreError::unexpectedPath;
    }
    for (Journal::Entry &entry : journal.entries)
        entry.hadOriginal = somethingAt(entry.original);
    for (const Journal::Entry &entry : std::as_const(journal.entries)) {
        if (!somethingAt(entry.source))
            return RestoreError::missingSource;
        if (somethingAt(asidePath(entry)))
            return RestoreError::asideInTheWay;
    }
    return std::nullopt;
}

} // namespace

Result<QStringList, RestoreFailure> restore(const RestoreRequest &request, const FileCloner &cloner, const Clock &clock)
{
    Journal journal;
    journal.moving = request.moving;
    if (request.asides)
        journal.asidesInto = QDir::cleanPath(*request.asides);
    journal.bundleID = request.bundleID;
    for (const RestorePair &pair : request.pairs)
        journal.entries.append(Journal::Entry{QDir::cleanPath(pair.folder), QDir::cleanPath(pair.source), false});
    if (const std::optional<RestoreError> refused = refusal(journal, request))
        return fail(RestoreFailure(*refused));

    std::unique_ptr<CopyProgress> progress;
    if (request.progress && !request.moving) {
        qint64 total = 0;
        for (const Journal::Entry &entry : std::as_const(journal.entries))
            total += measureItem(entry.source).bytes;
        request.progress(0, total);
        progress = std::make_unique<CopyProgress>(total, clock, request.progress);
    }

    const Result<bool, FileError> claimed = claimJournal(journal, request.journal);
    if (!claimed)
        return fail(RestoreFailure(claimed.error()));
    if (!*claimed)
        return fail(RestoreFailure(RestoreError::restoreInProgress));

    for (qsizetype i = 0; i < journal.entries.size(); ++i) {
        if (std::optional<FileError> failure =
                swapEntry(journal.entries.at(i), journal.moving, progress.get(), cloner)) {
            qCWarning(lcRollback).noquote()
                << "data restore of" << request.bundleID << "failed and is undone:" << failure->message();
            logLeftInPlace(reverseRestore(journal, cloner), "after undoing a failed restore");
            removeJournal(request.journal);
            return fail(RestoreFailure(*failure));
        }
        if (request.checkpoint)
            request.checkpoint(Journal::Phase::swapping, i + 1);
    }

    journal.phase = Journal::Phase::swapped;
    if (Result<void, FileError> written = writeJournal(journal, request.journal); !written)
        qCWarning(lcRollback).noquote() << "could not mark the restore journal finished:" << written.error().message();
    if (request.checkpoint)
        request.checkpoint(Journal::Phase::swapped, journal.entries.size());
    QStringList left = finishRestore(journal, cloner);
    removeJournal(request.journal);
    return left;
}

QStringList finishRestore(const Journal &journal, const FileCloner &cloner)
{
    if (journal.asidesInto && !QDir().mkpath(*journal.asidesInto))
        qCWarning(lcRollback).noquote() << "could not make the folder for set-aside data" << *journal.asidesInto;
    QStringList left;
    for (const Journal::Entry &entry : journal.entries) {
        const QString aside = asidePath(entry);
        if (!somethingAt(aside))
            continue;
        if (journal.asidesInto) {
            const std::optional<QString> target =
                StorePath::of(*journal.asidesInto, {QFileInfo(entry.original).fileName()});
            const Result<void, FileError> moved =
                target ? moveItem(aside, *target, cloner) : fail(FileError{aside, QStringLiteral("no safe name")});
            if (moved)
                continue;
            qCWarning(lcRollback).noquote() << "set-aside data goes to the Trash:" << moved.error().message();
        }
        if (moveToTrash(aside))
            continue;
        left.append(aside);
    }
    return left;
}

QStringList reverseRestore(const Journal &journal, const FileCloner &cloner)
{
    QStringList left;
    for (auto entry = journal.entries.crbegin(); entry != journal.entries.crend(); ++entry) {
        const QString aside = asidePath(*entry);
        const bool asideThere = somethingAt(aside);
        if (somethingAt(entry->original)) {
            if (journal.moving && !somethingAt(entry->source)) {
                // The move happened: it goes back where it came from.
                if (Result<void, FileError> back = moveItem(entry->original, entry->source, cloner); !back)
                    qCWarning(lcRollback).noquote() << "could not move data back:" << back.error().message();
            } else if (entry->hadOriginal && !asideThere) {
                // Never touched.
                continue;
            } else if (!moveToTrash(entry->original)) {
                // A restored copy, whole or partial (a move across volumes copies too), that
                // cannot go stays, and so does the folder it replaced.
                qCWarning(lcRollback).noquote() << "could not move" << entry->original << "to the Trash";
            }
        }
        if (asideThere && !somethingAt(entry->original) && AtomicRename::withoutReplacing(aside, entry->original) != 0)
            qCWarning(lcRollback).noquote() << "could not rename" << aside << "back:" << systemReason();
        if (somethingAt(aside))
            left.append(aside);
    }
    return left;
}

} // namespace quillmoss::DataBackup
