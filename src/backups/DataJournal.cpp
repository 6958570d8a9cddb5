#include "backups/DataJournal.h"

#include "backups/BackupsLog.h"
#include "core/AtomicFile.h"
#include "core/FileDescriptor.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/SwiftJsonWriter.h"
#include "platform/AtomicRename.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss::DataBackup {

namespace {

// Far above any journal a restore writes (a few hundred bytes per data folder).
constexpr qsizetype maxJournalBytes = 4 * 1024 * 1024;
// Set-aside unreadable journals are numbered up to this before giving up.
constexpr int maxUnreadableCopies = 100;

void encodeEntry(JsonEncoder &out, const Journal::Entry &entry)
{
    out.text(u"original", entry.original);
    out.text(u"source", entry.source);
    out.boolean(u"hadOriginal", entry.hadOriginal);
}

void encode(JsonEncoder &out, const Journal &journal)
{
    out.rawEnum(u"phase", journal.phase, rawValue<Journal::Phase>);
    out.boolean(u"moving", journal.moving);
    out.array(u"entries", journal.entries, jsonWrite::record(encodeEntry));
    out.text(u"asidesInto", journal.asidesInto);
    out.text(u"bundleID", journal.bundleID);
}

Journal::Entry decodeEntry(JsonDecoder &in)
{
    Journal::Entry entry;
    entry.original = in.text(u"original");
    entry.source = in.text(u"source");
    entry.hadOriginal = in.boolean(u"hadOriginal");
    return entry;
}

Journal decode(JsonDecoder &in)
{
    Journal journal;
    journal.phase = in.rawEnum(u"phase", fromRawValue<Journal::Phase>);
    journal.moving = in.boolean(u"moving");
    journal.entries = in.array(u"entries", jsonRead::record(decodeEntry));
    journal.asidesInto = in.optionalText(u"asidesInto");
    journal.bundleID = in.optionalText(u"bundleID");
    return journal;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString asidePath(const Journal::Entry &entry)
{
    return entry.original + QString::fromUtf16(asideSuffix);
}

QByteArray encodeJournal(const Journal &journal)
{
    return SwiftJsonWriter::write(encodeRecord(journal, encode));
}

std::optional<Journal> decodeJournal(const QByteArray &json)
{
    Result<Journal, DecodeError> decoded = decodeRecord(json, decode);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded).value();
}

Result<void, FileError> writeJournal(const Journal &journal, const QString &path)
{
    return AtomicFile::write(path, encodeJournal(journal), AtomicFile::Folder::Create);
}

Result<bool, FileError> claimJournal(const Journal &journal, const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(FileError{path, QStringLiteral("The folder %1 could not be created.").arg(folder)});
    // A hidden name, so nothing that lists the store takes the unfinished file for an entry.
    QTemporaryFile temporary(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(FileError{path, temporary.errorString()});
    const QByteArray bytes = encodeJournal(journal);
    if (temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return fail(FileError{path, temporary.errorString()});
    // Linked into place, never over a journal that is there: the claim either wins whole or
    // finds the other restore's journal.
    if (AtomicRename::withoutReplacing(temporary.fileName(), path) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return false;
        return fail(FileError{path, systemReason(error)});
    }
    temporary.setAutoRemove(false);
    const FileDescriptor parent = FileDescriptor::open(folder, O_RDONLY | O_DIRECTORY);
    if (parent.isOpen())
        ::fsync(parent.get());
    return true;
}

Result<std::optional<Journal>, QString> readJournal(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return std::optional<Journal>();
        return fail(systemReason(errno));
    }
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("it is not a regular file"));
    // One byte more than allowed tells an oversized file from one that just fits.
    const std::optional<QByteArray> bytes = readRegularFilePrefix(path, maxJournalBytes + 1);
    if (!bytes)
        return fail(QStringLiteral("it cannot be read"));
    if (bytes->size() > maxJournalBytes)
        return fail(QStringLiteral("it is larger than any journal"));
    Result<Journal, DecodeError> decoded = decodeRecord(*bytes, decode);
    if (!decoded)
        return fail(decoded.error().message());
    return std::optional<Journal>(std::move(decoded).value());
}

bool setAsideUnreadableJournal(const QString &path, const QString &reason)
{
    for (int number = 0; number < maxUnreadableCopies; ++number) {
        QString target = path + QStringLiteral(".unreadable");
        if (number > 0)
            target += QStringLiteral("-%1").arg(number);
        if (AtomicRename::withoutReplacing(path, target) == 0) {
            qCWarning(lcRollback).noquote()
                << QStringLiteral("the restore journal %1 cannot be read (%2); it was moved to %3")
                       .arg(path, reason, target);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    qCWarning(lcRollback).noquote() << QStringLiteral("the restore journal %1 cannot be read (%2) and stays in place; "
                                                      "data restores are refused while it is there")
                                           .arg(path, reason);
    return false;
}

} // namespace quillmoss::DataBackup
