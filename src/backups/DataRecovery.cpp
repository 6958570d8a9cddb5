#include "backups/DataRecovery.h"

#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/DataJournal.h"
#include "backups/DataRestore.h"
#include "backups/StoreFiles.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

namespace quillmoss {

namespace DataBackup {

QStringList recoverFromJournal(const QString &path, const RestorePlaces &places, const FileCloner &cloner)
{
    Result<std::optional<Journal>, QString> read = readJournal(path);
    if (!read) {
        setAsideUnreadableJournal(path, read.error());
        return {};
    }
    if (!*read)
        return {};
    Journal journal = std::move(**read);
    if (const std::optional<QString> problem = journalProblem(journal, places)) {
        qCWarning(lcRollback).noquote() << "the restore journal" << path
                                        << "is left in place and nothing is touched:" << *problem;
        return {};
    }

    QStringList left;
    if (journal.phase == Journal::Phase::swapped) {
        // A staging folder is swept away with whatever it holds, so set-aside data is not
        // kept there.
        if (journal.asidesInto && journal.asidesInto->contains(QStringLiteral("/.staging/")))
            journal.asidesInto.reset();
        left = finishRestore(journal, cloner);
    } else {
        left = reverseRestore(journal, cloner);
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        qCWarning(lcRollback).noquote() << "could not remove the restore journal" << path;
    qCInfo(lcRollback).noquote() << "recovered an interrupted data restore of"
                                 << journal.bundleID.value_or(QStringLiteral("an app")) << "by"
                                 << (journal.phase == Journal::Phase::swapped ? "finishing" : "undoing") << "it";
    return left;
}

} // namespace DataBackup

QStringList recoverInterruptedDataRestore(const QString &journalPath, const DataBackup::RestorePlaces &places,
                                          const FileCloner &cloner)
{
    if (!StoreFiles::somethingAt(journalPath))
        return {};
    QStringList left = DataBackup::recoverFromJournal(journalPath, places, cloner);
    BackupState::shared().postBump();
    return left;
}

} // namespace quillmoss
