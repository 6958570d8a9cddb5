#include "platform/RegularFile.h"

#include "core/RegularFileRead.h"
#include "platform/PlatformLog.h"

namespace quillmoss {

std::optional<QByteArray> readRegularFilePrefix(const QString &path, qsizetype maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    RegularFileRead read = readRegularFile(path, maxBytes);
    switch (read.outcome) {
    case RegularFileRead::Outcome::read:
        return std::move(read.bytes);
    case RegularFileRead::Outcome::missing:
        // A missing file is an answer; any other reason is a failure the caller cannot tell.
        return std::nullopt;
    case RegularFileRead::Outcome::notRegular:
        qCWarning(lcPlatform).noquote() << "passed over" << path << ":" << read.reason();
        return std::nullopt;
    case RegularFileRead::Outcome::failed:
        break;
    }
    qCWarning(lcPlatform).noquote() << "could not read" << path << ":" << read.reason();
    return std::nullopt;
}

} // namespace quillmoss
