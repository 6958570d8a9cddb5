#include "records/ReleaseMemoryCoding.h"

#include "platform/UserDefaults.h"
#include "records/RecordsLog.h"

#include <QJsonDocument>

namespace quillmoss::releaseMemoryCoding {

QByteArray compactJson(const QJsonValue &value)
{
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

void reportUnreadable(const char16_t *key, const DecodeError &error)
{
    qCWarning(lcRecords).noquote() << "the stored" << QString::fromUtf16(key)
                                   << "are not readable and start empty:" << error.message();
}

std::optional<QByteArray> storedData(const UserDefaults &defaults, const char16_t *key)
{
    return defaults.dataValue(QString::fromUtf16(key));
}

bool storeData(UserDefaults &defaults, const char16_t *key, const QByteArray &data)
{
    return defaults.setData(QString::fromUtf16(key), data);
}

} // namespace quillmoss::releaseMemoryCoding
