#pragma once

#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace quillmoss {

// The kernel's process folder (/proc, or a folder of a test's own laid out the same way: one
// numbered folder per process with an "exe" link to its executable). The process table reads it
// here and nowhere else; each process's entry is read as a ProcessEntry.
class ProcFolder
{
public:
    explicit ProcFolder(QString path = QStringLiteral("/proc"));

    const QString &path() const { return m_path; }

    // The ids of the numbered entries, in no particular order; nothing when the folder cannot
    // be listed.
    std::optional<QList<pid_t>> processIDs() const;
    // The file the process runs; nothing for a process that is not ours to look at, or that
    // ended. An executable replaced while it runs (an app updated in place) reads as its old
    // path, without the kernel's " (deleted)".
    std::optional<QString> executable(pid_t pid) const;
    // The state letter of the process ('R', 'S', 'Z' for a zombie ...); nothing once it has
    // been reaped, or when its entry cannot be read.
    std::optional<char> state(pid_t pid) const;

private:
    QString m_path;
};

} // namespace quillmoss
