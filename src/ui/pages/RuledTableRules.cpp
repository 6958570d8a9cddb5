/*
 * Holds the table's decisions as functions of their arguments, with no state of their own:
 * sorting, the place of store-only rows, which rows can be ticked, and the column width and fade
 * delay. Rows go through sorted, then displayed, then storeNoteRowID, which relies on the order
 * displayed leaves. The selection functions return a new set and leave applying it to the caller.
 */
#include "ui/pages/RuledTableRules.h"

#include <algorithm>

namespace quillmoss {

qint64 RuledTableRules::sizeValue(const AppRecord &record)
{
    // A delta wins over the full download, and the size on disk is the last resort. An unknown
    // size is -1, so it sorts below known sizes, first when ascending and last when descending.
    if (record.update) {
        if (record.update->deltaSize)
            return *record.update->deltaSize;
        if (record.update->downloadSize)
            return *record.update->downloadSize;
    }
    return record.app.sizeOnDisk.value_or(-1);
}

RuledTableRules::Rows RuledTableRules::sorted(Rows rows, const Sort &sort, const QCollator &collator)
{
    const auto byName = [&](const Named &a, const Named &b) { return collator.compare(a.name, b.name) < 0; };
    // Descending swaps the arguments instead of reversing the result, so equal names stay in their
    // incoming order both ways. Any key but the two here leaves the rows as they came.
    if (sort.key == QStringLiteral("name")) {
        if (sort.ascending)
            std::stable_sort(rows.begin(), rows.end(), byName);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](const Named &a, const Named &b) { return byName(b, a); });
    } else if (sort.key == QStringLiteral("size")) {
        // Equal sizes read A to Z whichever way the sizes run.
        std::stable_sort(rows.begin(), rows.end(), [&](const Named &a, const Named &b) {
            const qint64 sizeA = sizeValue(a.record);
            const qint64 sizeB = sizeValue(b.record);
            if (sizeA != sizeB)
                return sort.ascending ? sizeA < sizeB : sizeA > sizeB;
            return byName(a, b);
        });
    }
    return rows;
}

RuledTableRules::Sort RuledTableRules::sortBy(const Sort &current, const QString &key)
{
    // A second click on the same column flips it. A new column starts at A to Z for names and
    // largest first for sizes.
    if (key == current.key)
        return {key, !current.ascending};
    return {key, key != QStringLiteral("size")};
}

bool RuledTableRules::isStoreOnly(const AppRecord &record)
{
    return record.update && record.update->via == UpdateSource::macAppStore && !record.canUpdateInApp();
}

bool RuledTableRules::isSelectable(const AppRecord &record)
{
    // An absent takesOverCopy counts as false.
    return record.canUpdateInApp() && !(record.update && record.update->takesOverCopy.value_or(false));
}

RuledTableRules::Rows RuledTableRules::displayed(Rows sorted, bool storeNote)
{
    // The stable split keeps the sorted order on both sides.
    if (storeNote)
        std::stable_partition(sorted.begin(), sorted.end(), [](const Named &row) { return !isStoreOnly(row.record); });
    return sorted;
}

std::optional<QString> RuledTableRules::storeNoteRowID(const Rows &displayed, bool storeNote)
{
    if (!storeNote)
        return std::nullopt;
    // The first match starts the store-only group only if displayed ran with the same storeNote.
    for (const Named &row : displayed) {
        if (isStoreOnly(row.record))
            return row.record.id();
    }
    return std::nullopt;
}

QStringList RuledTableRules::selectableIDs(const Rows &rows)
{
    QStringList ids;
    for (const Named &row : rows) {
        if (isSelectable(row.record))
            ids.append(row.record.id());
    }
    return ids;
}

bool RuledTableRules::allSelected(const Rows &rows, const IdSet &selection)
{
    const QStringList ids = selectableIDs(rows);
    // all_of is true for an empty list, so without the first test a table with nothing to tick
    // would read as fully ticked.
    return !ids.isEmpty()
           && std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return selection.contains(id); });
}

RuledTableRules::IdSet RuledTableRules::selectAll(const Rows &rows, const IdSet &selection)
{
    // Acts as a switch: with every selectable row ticked it clears the whole selection. Otherwise
    // the result replaces the selection, so ids not in these rows drop out.
    if (allSelected(rows, selection))
        return {};
    const QStringList ids = selectableIDs(rows);
    return IdSet(ids.begin(), ids.end());
}

RuledTableRules::IdSet RuledTableRules::toggled(const AppRecord &record, IdSet selection)
{
    if (!isSelectable(record))
        return selection;
    // remove tells whether the id was there, so one lookup settles both directions.
    if (!selection.remove(record.id()))
        selection.insert(record.id());
    return selection;
}

double RuledTableRules::actionColumnWidth(double buttonWidth, double statusWidth)
{
    // Statuses get 10 more before the comparison: a button of 120 and a status of 115 give 125.
    // Results stay between 104 and 180.
    const double widest = std::max({buttonWidth, statusWidth + 10, 0.0});
    return std::clamp(widest, 104.0, 180.0);
}

double RuledTableRules::staggerDelay(int position)
{
    // Grows by 0.04 seconds a row up to position 8, so row 3 waits 0.12 and row 20 waits 0.32, the
    // same as row 8.
    return std::min(position, 8) * 0.04;
}

} // namespace quillmoss
