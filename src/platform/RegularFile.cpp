#include "platform/RegularFile.h"

#include "core/FileDescriptor.h"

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
    if (!descriptor.isOpen())
        return std::nullopt;
    std::optional<QByteArray> answer;
    struct stat status = {};
    if (::fstat(descriptor.get(), &status) == 0 && S_ISREG(status.st_mode)) {
        // Sized by what the file holds now rather than by the limit, which may be tens of MiB;
        // the loop still stops at the limit if the file grows meanwhile.
        const qsizetype expected = std::min<qsizetype>(maxBytes, qsizetype(status.st_size) + 1);
        QByteArray bytes;
        bytes.reserve(expected);
        char chunk[64 * 1024];
        bool failed = false;
        while (bytes.size() < maxBytes) {
            const size_t wanted = size_t(std::min<qsizetype>(qsizetype(sizeof chunk), maxBytes - bytes.size()));
            const ssize_t count = ::read(descriptor.get(), chunk, wanted);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                failed = true;
                break;
            }
            if (count == 0)
                break;
            bytes.append(chunk, qsizetype(count));
        }
        if (!failed)
            answer = std::move(bytes);
    }
    return answer;
}

} // namespace quillmoss
