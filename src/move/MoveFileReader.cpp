#include "move/MoveFileReader.h"

#include "platform/RegularFile.h"

#include <QFileInfo>

namespace quillmoss {

Result<MoveFile, MoveFileReader::Failure> MoveFileReader::read(const QString &path)
{
    // Refused by its size alone, without reading a byte; the read below stops one byte past
    // the cap in case the file grew meanwhile.
    if (QFileInfo(path).size() > largestFile)
        return fail(Failure::notAMoveFile);
    std::optional<QByteArray> bytes = readRegularFilePrefix(path, largestFile + 1);
    if (!bytes)
        return fail(Failure::unreadable);
    if (bytes->size() > largestFile)
        return fail(Failure::notAMoveFile);
    std::optional<MoveFile> file = MoveFile::decoded(*bytes);
    if (!file)
        return fail(Failure::notAMoveFile);
    return std::move(*file);
}

} // namespace quillmoss
