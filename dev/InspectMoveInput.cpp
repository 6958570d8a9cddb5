#include "InspectMoveInput.h"

#include "InspectInput.h"

#include "move/MoveFileReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace quillmoss;

std::optional<MoveFile> readMoveFileInput(const QString &path)
{
    Result<MoveFile, MoveFileReader::Failure> file = MoveFileReader::read(path);
    if (file)
        return std::move(file).value();
    if (file.error().kind == MoveFileReader::Failure::Kind::unreadable)
        reportUnreadable(path);
    else
        QTextStream(stdout) << QJsonDocument(QJsonObject{{QStringLiteral("error"),
                                                          QStringLiteral("That file isn’t a Quillmoss export.")}})
                                   .toJson(QJsonDocument::Indented);
    return std::nullopt;
}
