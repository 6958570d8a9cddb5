#include "core/KeptFile.h"

#include "core/RegularFileRead.h"

namespace quillmoss {

std::optional<QByteArray> readKeptFile(const QString &path, LogCategory category)
{
    // One byte past the cap tells a file of exactly the cap from a longer one.
    RegularFileRead read = readRegularFile(path, maxKeptFileBytes + 1);
    switch (read.outcome) {
    case RegularFileRead::Outcome::missing:
        return std::nullopt;
    case RegularFileRead::Outcome::read:
        if (read.bytes.size() <= maxKeptFileBytes)
            return std::move(read.bytes);
        qCWarning(category).noquote() << "refused" << path << ": larger than" << maxKeptFileBytes << "bytes";
        return std::nullopt;
    case RegularFileRead::Outcome::notRegular:
        qCWarning(category).noquote() << "refused" << path << ":" << read.reason();
        return std::nullopt;
    case RegularFileRead::Outcome::failed:
        break;
    }
    qCWarning(category).noquote() << "could not read" << path << ":" << read.reason();
    return std::nullopt;
}

} // namespace quillmoss
