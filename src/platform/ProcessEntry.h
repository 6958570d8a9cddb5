#pragma once

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace quillmoss {

// One process as the kernel's process folder shows it. The folder is opened once and every
// read goes through it: once the process is gone its reads fail, so a new process that is
// given the same number can never answer for it.
class ProcessEntry
{
public:
    // A file as the kernel tells files apart.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
    };

    // A file the process has mapped to run code from, as the kernel lists its mappings: the
    // path it reads now (links resolved; " (deleted)" after a removed one, a made-up name for a
    // file that never had a path) and the file itself.
    struct MappedFile {
        QByteArray path;
        FileIdentity file;
        friend bool operator==(const MappedFile &, const MappedFile &) = default;
    };

    // Nothing when there is no such process (or its folder cannot be opened). `procFolder` is
    // the kernel's, or a test's own laid out the same way.
    static std::optional<ProcessEntry> open(pid_t pid, const QString &procFolder = QStringLiteral("/proc"));

    pid_t pid() const { return m_pid; }
    // The file the process runs, with links resolved as the kernel records it; a file that has
    // been removed since reads as its old path with " (deleted)" after it.
    std::optional<QByteArray> executablePath() const;
    // The file the process runs itself, wherever it has been moved or whether it was removed:
    // what a check of that file's path must find there.
    std::optional<FileIdentity> executableFile() const;
    // The first word of its command line: the path it was started by, unless it changed it.
    // Unlike the file it runs, any user may read it.
    std::optional<QByteArray> firstArgument() const;
    // The process that started it (or adopted it since); nothing when the entry can't be read.
    std::optional<pid_t> parent() const;
    // The state letter ('R', 'S', 'Z' for a zombie ...); nothing when the entry can't be read.
    std::optional<char> state() const;
    // When the process started, in clock ticks after the machine did: a process given the same
    // number later started later.
    std::optional<quint64> startTime() const;
    // The names of the variables it was started with (what it changed since is not seen).
    std::optional<QList<QByteArray>> environmentNames() const;
    // Every file it has mapped executable, once each; memory that no file backs is left out.
    std::optional<QList<MappedFile>> executableMappings() const;
    // The process tracing it, 0 when none; nothing when the entry can't be read.
    std::optional<pid_t> tracer() const;

private:
    ProcessEntry(pid_t pid, FileDescriptor folder);

    // The fields of the stat line after the process's name: state, parent, ...
    QList<QByteArray> statFields() const;
    // The whole of one of its files; nothing when it can't be read or is larger than `limit`.
    std::optional<QByteArray> readWhole(const char *name, qsizetype limit) const;

    pid_t m_pid;
    FileDescriptor m_folder;
};

} // namespace quillmoss
