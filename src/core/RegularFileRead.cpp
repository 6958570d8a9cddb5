#include "core/RegularFileRead.h"

#include "core/FileDescriptor.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

QString RegularFileRead::reason() const
{
    switch (outcome) {
    case Outcome::read:
        return {};
    case Outcome::notRegular:
        return QStringLiteral("not a regular file");
    case Outcome::missing:
    case Outcome::failed:
        break;
    }
    return qt_error_string(error);
}

RegularFileRead readRegularFile(const QString &path, qsizetype maxBytes)
{
    RegularFileRead answer;
    if (path.isEmpty() || maxBytes < 0) {
        answer.error = EINVAL;
        return answer;
    }
    // Non-blocking so that opening a FIFO returns at once; the type check below refuses it.
    const FileDescriptor descriptor = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
    if (!descriptor.isOpen()) {
        answer.error = errno;
        if (answer.error == ENOENT || answer.error == ENOTDIR)
            answer.outcome = RegularFileRead::Outcome::missing;
        return answer;
    }
    struct stat status = {};
    if (::fstat(descriptor.get(), &status) != 0) {
        answer.error = errno;
        return answer;
    }
    if (!S_ISREG(status.st_mode)) {
        answer.outcome = RegularFileRead::Outcome::notRegular;
        return answer;
    }
    // Sized by what the file holds now rather than by the limit, which may be tens of MiB;
    // the loop still stops at the limit if the file grows meanwhile.
    QByteArray bytes;
    bytes.reserve(std::min<qsizetype>(maxBytes, qsizetype(status.st_size) + 1));
    char chunk[64 * 1024];
    while (bytes.size() < maxBytes) {
        const size_t wanted = size_t(std::min<qsizetype>(qsizetype(sizeof chunk), maxBytes - bytes.size()));
        const ssize_t count = ::read(descriptor.get(), chunk, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            answer.error = errno;
            return answer;
        }
        if (count == 0)
            break;
        bytes.append(chunk, qsizetype(count));
    }
    answer.outcome = RegularFileRead::Outcome::read;
    answer.bytes = std::move(bytes);
    return answer;
}

} // namespace quillmoss
