#include "core/JsonEncoder.h"

namespace quillmoss::jsonWrite {

QJsonValue text(const QString &value, const JsonEncoder &)
{
    return value;
}

QJsonValue integer(qint64 value, const JsonEncoder &)
{
    return value;
}

QJsonValue boolean(bool value, const JsonEncoder &)
{
    return value;
}

QJsonValue real(double value, const JsonEncoder &)
{
    return value;
}

QJsonValue url(const QUrl &value, const JsonEncoder &)
{
    return value.toString(QUrl::FullyEncoded);
}

QJsonValue date(Timestamp value, const JsonEncoder &context)
{
    if (context.dateForm() == JsonDateForm::Iso8601)
        return value.toIso8601();
    return value.secondsSinceReferenceDate;
}

} // namespace quillmoss::jsonWrite
