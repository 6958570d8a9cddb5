#include "InspectHistoryFile.h"

#include "InspectInput.h"

#include "core/JsonDecoder.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QTextStream>

using namespace quillmoss;

namespace {

// Far above the 2,000 entries the store keeps.
constexpr qsizetype maxHistoryBytes = 32 * 1024 * 1024;

} // namespace

std::optional<QList<HistoryEntry>> readHistoryFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readInputFile(path, maxHistoryBytes);
    if (!bytes)
        return std::nullopt;
    const Result<QJsonValue, DecodeError> json = parseJson(*bytes);
    if (!json || !json->isArray()) {
        QTextStream(stderr) << "quillmoss-inspect: " << path << " is not a list of history entries\n";
        return std::nullopt;
    }
    QList<HistoryEntry> entries;
    for (const QJsonValue &item : json->toArray()) {
        Result<HistoryEntry, DecodeError> entry =
            decodeValue(item, jsonRead::record(decodeHistoryEntry), JsonDateForm::Iso8601);
        if (entry)
            entries.append(std::move(entry).value());
    }
    return entries;
}
