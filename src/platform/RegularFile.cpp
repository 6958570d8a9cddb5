#include "platform/RegularFile.h"

#include "core/FileDescriptor.h"
#include "core/Log.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

std::optional<QByteArray> readRegularFilePrefix(const QString &path, qsizetype maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    // Non-blocking so that opening a FIFO returns at once; the type check below refuses it.
    const FileDescriptor descriptor = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
    if (!descriptor.isOpen()) {
        // A missing file is an answer; any other reason is a failure the caller cannot tell.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            qCWarning(lcPlatform).noquote() << "could not open" << path << ":" << qt_error_string(error);
        return std::nullopt;
    }
    std::optional<QByteArray> answer;
    struct stat status = {};
    if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        qCWarning(lcPlatform).noquote() << "passed over" << path << ": not a regular file";
    } else {
        // Sized by what the file holds now rather than by the limit, which may be tens of MiB;
        // the loop still stops at the limit if the file grows meanwhile.
        const qsizetype expected = std::min<qsizetype>(maxBytes, qsizetype(status.st_size) + 1);
        QByteArray bytes;
        bytes.reserve(expected);
        char chunk[64 * 1024];
        int failure = 0;
        while (bytes.size() < maxBytes) {
            const size_t wanted = size_t(std::min<qsizetype>(qsizetype(sizeof chunk), maxBytes - bytes.size()));
            const ssize_t count = ::read(descriptor.get(), chunk, wanted);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                failure = errno;
                break;
            }
            if (count == 0)
                break;
            bytes.append(chunk, qsizetype(count));
        }
        if (failure != 0)
            qCWarning(lcPlatform).noquote() << "could not read" << path << ":" << qt_error_string(failure);
        else
            answer = std::move(bytes);
    }
    return answer;
}

} // namespace quillmoss
