#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoss {

// Owns one open file descriptor and closes it when it goes. Every descriptor is opened with
// close-on-exec, so none leaks into a child process started meanwhile.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    // `flags` as for open(2); on failure the descriptor is not open and errno says why.
    static FileDescriptor open(const QString &path, int flags, int mode = 0);
    // `name` relative to the folder open in `folder`, as for openat(2).
    static FileDescriptor openAt(const FileDescriptor &folder, const QByteArray &name, int flags);
    // `path` (absolute) with no symbolic link followed anywhere along it (openat2 with
    // RESOLVE_NO_SYMLINKS): ELOOP when a link stands in the way, so a folder swapped for a link
    // since the path was resolved is not opened.
    static FileDescriptor openWithoutLinks(const QString &path, int flags);

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }

    // Hands the descriptor to a new owner (such as fdopendir) and forgets it.
    int release();
    // Closes now, for a writer that must know whether its data reached the file. False when
    // close(2) reports an error or nothing was open.
    bool close();

private:
    int m_fd = -1;
};

} // namespace quillmoss
