#include "core/HttpHeaderParsing.h"

#include <QByteArray>

namespace quillmoss {

namespace {

// Digits only: toLongLong would also take a sign or surrounding blanks.
std::optional<qint64> parseCount(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

qint64 declaredBodyLength(const HttpHeaders &headers)
{
    const QByteArray encoding = headers.value("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return -1;
    return parseCount(headers.value("Content-Length").trimmed()).value_or(-1);
}

std::optional<ContentRange> parseContentRange(QByteArrayView value)
{
    QByteArrayView text = value.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    text = text.sliced(6).trimmed();
    const qsizetype dash = text.indexOf('-');
    const qsizetype slash = text.indexOf('/');
    if (dash <= 0 || slash <= dash)
        return std::nullopt;
    const auto first = parseCount(text.first(dash));
    const auto last = parseCount(text.sliced(dash + 1, slash - dash - 1));
    if (!first || !last || *last < *first)
        return std::nullopt;
    ContentRange range{*first, *last, -1};
    const QByteArrayView total = text.sliced(slash + 1);
    if (total != "*") {
        const auto count = parseCount(total);
        if (!count || *count <= *last)
            return std::nullopt;
        range.total = *count;
    }
    return range;
}

} // namespace quillmoss
