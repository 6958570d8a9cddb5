#pragma once

#include "core/FileDescriptor.h"

#include <QByteArray>

#include <optional>

#include <sys/types.h>

namespace quillmoss {

// One process as the kernel's process folder shows it. The folder is opened once and every
// read goes through it: once the process is gone its reads fail, so a new process that is
// given the same number can never answer for it.
class ProcessEntry
{
public:
    // Nothing when there is no such process (or its folder cannot be opened).
    static std::optional<ProcessEntry> open(pid_t pid);

    pid_t pid() const { return m_pid; }
    // The file the process runs, with links resolved as the kernel records it; a file that has
    // been removed since reads as its old path with " (deleted)" after it.
    std::optional<QByteArray> executablePath() const;
    // The process that started it (or adopted it since); nothing when the entry can't be read.
    std::optional<pid_t> parent() const;

private:
    ProcessEntry(pid_t pid, FileDescriptor folder);

    pid_t m_pid;
    FileDescriptor m_folder;
};

} // namespace quillmoss
