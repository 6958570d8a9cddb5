/*
 * Turns the model's sections into a flat list of header and app rows. build takes its sections
 * from listedSections, which chooses them by search or by visibility and sorts them by rank, and
 * appendSection then writes each one as a header followed by its apps. No state is kept between
 * calls; the sections and settings come in through Input. Both ways of choosing drop sections
 * without records, and appendSection relies on that. The name lists that loadOrder and moved
 * return are in the form sectionRank reads as the order.
 */
#include "ui/pages/InventoryRows.h"

#include "core/RawEnum.h"
#include "records/LocalizedSearch.h"

#include <algorithm>
#include <limits>

namespace quillmoss::InventoryRows {

namespace {

bool matches(const LocalizedSearch &search, const AppRecord &record, const Input &input)
{
    return search.isIn(record.app.name) || search.isIn(input.displayName(record.app))
           || search.isIn(record.app.bundleIdentifier);
}

// Keeps the matching records of each section in their model order. isShown is not asked here, so
// hidden categories take part too.
QuillmossModel::StatusSections searched(const Input &input, const QString &query)
{
    const LocalizedSearch search(query, input.locale, SearchStrength::primary);
    QuillmossModel::StatusSections kept;
    for (const QuillmossModel::StatusSection &section : input.sections) {
        if (section.status == Status::ignored)
            continue;
        QuillmossModel::Records found;
        for (const AppRecord &record : section.records)
            if (matches(search, record, input))
                found.append(record);
        if (!found.isEmpty())
            kept.append({section.status, found});
    }
    return kept;
}

QuillmossModel::StatusSections filtered(const Input &input)
{
    QuillmossModel::StatusSections kept;
    for (const QuillmossModel::StatusSection &section : input.sections)
        if (section.status != Status::ignored && input.isShown(section.status) && !section.records.isEmpty())
            kept.append(section);
    return kept;
}

// An expanded section must hold at least one record, because last() is called on its records.
void appendSection(QList<Row> &rows, const QuillmossModel::StatusSection &section, qsizetype index, qsizetype count,
                   bool collapsed)
{
    const QString raw = rawValue(section.status);
    Row header;
    header.isHeader = true;
    header.status = section.status;
    header.id = QStringLiteral("h:") + raw;
    header.first = index == 0;
    header.last = index == count - 1;
    // The ids are gathered before the collapsed check, so the header of a folded section still
    // names its apps.
    header.ids.reserve(section.records.size());
    for (const AppRecord &record : section.records)
        header.ids.append(record.id());
    rows.append(std::move(header));
    if (collapsed)
        return;
    // The status is part of the row id, so an app that moves to another section gets a new id.
    const QString prefix = QStringLiteral("a:") + raw + u':';
    const QString lastID = section.records.last().id();
    for (const AppRecord &record : section.records) {
        Row row;
        row.status = section.status;
        row.id = prefix + record.id();
        row.last = record.id() == lastID;
        row.record = record;
        rows.append(std::move(row));
    }
}

} // namespace

const QStringList &defaultOrder()
{
    static const QStringList order{rawValue(Status::behind), rawValue(Status::notTracked), rawValue(Status::upToDate),
                                   rawValue(Status::updatesItself)};
    return order;
}

QString trimmedQuery(const QString &query)
{
    return query.trimmed();
}

int sectionRank(Status status, const QStringList &order)
{
    const QString raw = rawValue(status);
    if (const qsizetype at = order.indexOf(raw); at >= 0)
        return int(at);
    // A name missing from the given order takes its default place, which can tie with a listed
    // one: if the order holds just upToDate, that ranks 0 and so does behind.
    if (const qsizetype at = defaultOrder().indexOf(raw); at >= 0)
        return int(at);
    return std::numeric_limits<int>::max();
}

QStringList storedStrings(const std::optional<PropertyValue> &stored)
{
    const std::optional<PropertyValue::Array> array = stored ? stored->asArray() : std::nullopt;
    if (!array)
        return {};
    QStringList strings;
    for (const PropertyValue &value : *array) {
        const std::optional<QString> text = value.asString();
        // One element that is not a string discards the whole array, including the strings already
        // read.
        if (!text)
            return {};
        strings.append(*text);
    }
    return strings;
}

QStringList loadOrder(const std::optional<PropertyValue> &stored)
{
    QStringList order;
    // Unknown and repeated names are dropped: upToDate, upToDate, behind gives upToDate, behind,
    // and the next loop adds notTracked and updatesItself.
    for (const QString &name : storedStrings(stored))
        if (defaultOrder().contains(name) && !order.contains(name))
            order.append(name);
    for (const QString &name : defaultOrder())
        if (!order.contains(name))
            order.append(name);
    return order;
}

std::optional<QStringList> moved(const QStringList &order, Status status, int offset)
{
    QStringList result = order.isEmpty() ? defaultOrder() : order;
    const qsizetype from = result.indexOf(rawValue(status));
    const qsizetype to = from + offset;
    // from needs its own test: a missing section gives -1, and with an offset of 1 the target
    // would be 0, which looks valid.
    if (from < 0 || to < 0 || to >= result.size())
        return std::nullopt;
    result.swapItemsAt(from, to);
    return result;
}

QuillmossModel::StatusSections listedSections(const Input &input)
{
    const QString query = trimmedQuery(input.query);
    QuillmossModel::StatusSections sections = query.isEmpty() ? filtered(input) : searched(input, query);
    // The sort must be stable so that sections of equal rank stay in the model's order.
    std::stable_sort(sections.begin(), sections.end(), [&](const auto &a, const auto &b) {
        return sectionRank(a.status, input.order) < sectionRank(b.status, input.order);
    });
    return sections;
}

QList<Row> build(const Input &input)
{
    const bool searching = !trimmedQuery(input.query).isEmpty();
    const QuillmossModel::StatusSections sections = listedSections(input);
    QList<Row> rows;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // A search overrides folding without changing the collapsed set, so the folds return once
        // the query is empty.
        const bool collapsed = !searching && input.collapsed.contains(rawValue(sections[i].status));
        appendSection(rows, sections[i], i, sections.size(), collapsed);
    }
    return rows;
}

} // namespace quillmoss::InventoryRows
