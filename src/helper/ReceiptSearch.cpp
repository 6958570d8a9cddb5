/*
 * Walks two levels of folders below the resolved base, opens each matching receipt and holds only
 * the newest descriptor until its bytes are read at the end. Owner, type and time come from fstat
 * on the open file, not from the listed path. A candidate that fails a test is skipped, but a
 * failed read of the chosen one answers nothing instead of falling back to the next newest.
 */
#include "helper/ReceiptSearch.h"

#include "core/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmoss {

namespace {

using Clock = std::chrono::system_clock;

// Every entry of `folder`, hidden ones included, unsorted; none when it cannot be listed.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

Clock::time_point modificationTime(const struct stat &status)
{
    // The clock may tick more coarsely than nanoseconds, so the sum needs an explicit cast, which
    // drops the finer part.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

struct Candidate {
    FileDescriptor file;
    Clock::time_point modified = Clock::time_point::min();
};

// The file, opened without following a link or waiting on a pipe, when its descriptor says it
// is a regular file of `user` changed no earlier than `earliest`.
std::optional<Candidate> openCandidate(const QString &path, uid_t user, Clock::time_point earliest)
{
    // O_NOCTTY keeps a terminal device found here from becoming the controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    FileDescriptor file = FileDescriptor::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status = {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        return std::nullopt;
    if (status.st_uid != user || !S_ISREG(status.st_mode) || modificationTime(status) < earliest)
        return std::nullopt;
    return Candidate{std::move(file), modificationTime(status)};
}

std::optional<QByteArray> readAll(const FileDescriptor &file, qsizetype limit)
{
    QByteArray bytes;
    char buffer[65536];
    while (bytes.size() < limit) {
        // With a limit of 1,000,000, fifteen full reads give 983,040 bytes and the next asks for
        // only the remaining 16,960.
        const ssize_t got = ::read(file.get(), buffer, std::min<qsizetype>(sizeof buffer, limit - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

} // namespace

std::optional<QByteArray> ReceiptSearch::findDownloadedReceipt(const SystemPaths &paths, qint64 storeID, uid_t user,
                                                               Clock::time_point start)
{
    const QString name = QString::number(storeID) + u"-receipt"_s;
    const QString folders = paths.resolve(QStringLiteral("/private/var/folders"));
    // With an empty base, the paths joined below would start at the file system root.
    if (folders.isEmpty())
        return std::nullopt;
    // With a window of 60 seconds, a start at 12:00:00 admits files modified from 11:59:00 on.
    const Clock::time_point earliest = start - ageWindow;
    std::optional<Candidate> best;
    for (const QString &first : entries(folders)) {
        for (const QString &second : entries(folders + u'/' + first)) {
            const QString temporaryItems = folders + u'/' + first + u'/' + second + u"/T/TemporaryItems"_s;
            for (const QString &download : entries(temporaryItems)) {
                if (!download.startsWith(u"NSIRD_mas_"_s))
                    continue;
                auto candidate = openCandidate(temporaryItems + u'/' + download + u'/' + name, user, earliest);
                if (candidate && (!best || candidate->modified > best->modified))
                    best = std::move(candidate);
            }
        }
    }
    if (!best)
        return std::nullopt;
    return readAll(best->file, readLimit);
}

} // namespace quillmoss
