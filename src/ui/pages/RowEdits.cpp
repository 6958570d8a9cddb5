/*
 * Works out the removals and insertions that turn one list of row ids into another, or gives
 * nothing when the ids in both lists changed order. Apply the edits in the order returned:
 * removals from the bottom up, then insertions from the top down.
 */
#include "ui/pages/RowEdits.h"

#include <QSet>

namespace quillmoss {

namespace {

QStringList kept(const QStringList &ids, const QSet<QString> &in)
{
    QStringList result;
    for (const QString &id : ids)
        if (in.contains(id))
            result.append(id);
    return result;
}

} // namespace

std::optional<QList<RowEdit>> rowEdits(const QStringList &before, const QStringList &after)
{
    const QSet<QString> beforeIDs(before.begin(), before.end());
    const QSet<QString> afterIDs(after.begin(), after.end());
    // No run of removals and insertions alone keeps a moved row, so a changed order has no answer.
    if (kept(before, afterIDs) != kept(after, beforeIDs))
        return std::nullopt;

    QList<RowEdit> edits;
    // Working from the end keeps the lower indexes valid. From a, b, c, d to a, d, e this gives
    // one removal at 1 of 2 rows.
    for (int end = int(before.size()); end > 0;) {
        if (afterIDs.contains(before.at(end - 1))) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && !afterIDs.contains(before.at(first - 1)))
            --first;
        edits.append({RowEdit::Kind::remove, first, end - first});
        end = first;
    }
    // Indexes here are places in the final list, right once the earlier insertions are in: e in
    // that example goes in at 2.
    for (int first = 0; first < after.size();) {
        if (beforeIDs.contains(after.at(first))) {
            ++first;
            continue;
        }
        int end = first + 1;
        while (end < after.size() && !beforeIDs.contains(after.at(end)))
            ++end;
        edits.append({RowEdit::Kind::insert, first, end - first});
        first = end;
    }
    return edits;
}

} // namespace quillmoss
