#include "move/MoveFileReader.h"

#include "platform/RegularFile.h"

#include <QFileInfo>

namespace quillmoss {

Result<MoveFile, MoveFileReader::Failure> MoveFileReader::read(const QString &path)
{
    // Refused by its size alone, without reading a byte; the read below stops one byte past
    // the cap in case the file grew meanwhile.
    const Failure tooLarge{Failure::Kind::notAMoveFile,
                           QStringLiteral("it is larger than any move file, over %1 bytes").arg(largestFile)};
    if (QFileInfo(path).size() > largestFile)
        return fail(tooLarge);
    std::optional<QByteArray> bytes = readRegularFilePrefix(path, largestFile + 1);
    if (!bytes)
        return fail(Failure{Failure::Kind::unreadable, QStringLiteral("it cannot be read as a regular file")});
    if (bytes->size() > largestFile)
        return fail(tooLarge);
    Result<MoveFile, DecodeError> file = MoveFile::decoded(*bytes);
    if (!file)
        return fail(Failure{Failure::Kind::notAMoveFile,
                            QStringLiteral("it is not a move file (%1)").arg(file.error().message())});
    return std::move(file).value();
}

} // namespace quillmoss
