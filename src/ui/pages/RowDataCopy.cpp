/*
 * Converts a running copy between the optional entry used in C++ and the flat value QML reads,
 * with an empty kind standing for no entry in both directions.
 */
#include "ui/pages/RowDataCopy.h"

namespace quillmoss {

RowDataCopy RowDataCopy::of(const std::optional<DataProgress::Entry> &entry)
{
    if (!entry)
        return {};
    return {entry->kind == DataProgress::Kind::restoring ? QStringLiteral("restoring") : QStringLiteral("backingUp"),
            double(entry->done), double(entry->total)};
}

std::optional<DataProgress::Entry> RowDataCopy::entry() const
{
    if (kind.isEmpty())
        return std::nullopt;
    DataProgress::Entry entry;
    entry.kind = kind == u"restoring" ? DataProgress::Kind::restoring : DataProgress::Kind::backingUp;
    // Byte counts come back from double, so a fraction set by a view is cut off.
    entry.done = qint64(done);
    entry.total = qint64(total);
    return entry;
}

} // namespace quillmoss
