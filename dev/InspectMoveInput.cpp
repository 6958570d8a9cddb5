#include "InspectMoveInput.h"

#include "InspectInput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace quillmoss;

namespace {

// Far above any Mac's export; a larger file is refused before it is read.
constexpr qsizetype largestMoveFile = 256 * 1024 * 1024;

} // namespace

std::optional<MoveFile> readMoveFileInput(const QString &path)
{
    const std::optional<QByteArray> bytes = readInputFile(path, largestMoveFile);
    if (!bytes)
        return std::nullopt;
    std::optional<MoveFile> file = MoveFile::decoded(*bytes);
    if (!file)
        QTextStream(stdout) << QJsonDocument(QJsonObject{{QStringLiteral("error"),
                                                          QStringLiteral("That file isn’t a Quillmoss export.")}})
                                   .toJson(QJsonDocument::Indented);
    return file;
}
