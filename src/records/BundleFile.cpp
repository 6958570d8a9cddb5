#include "records/BundleFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

std::optional<QByteArray> readBundleFilePrefix(const QString &path, qsizetype maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    // Non-blocking so that opening a FIFO returns at once; the type check below refuses it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QByteArray> answer;
    struct stat status {
    };
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        QByteArray bytes(maxBytes, Qt::Uninitialized);
        qsizetype filled = 0;
        bool failed = false;
        while (filled < maxBytes) {
            const ssize_t count = ::read(descriptor, bytes.data() + filled, size_t(maxBytes - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                failed = true;
                break;
            }
            if (count == 0)
                break;
            filled += count;
        }
        if (!failed) {
            bytes.truncate(filled);
            answer = std::move(bytes);
        }
    }
    ::close(descriptor); // a failure to close changes nothing about what was read
    return answer;
}

} // namespace quillmoss
