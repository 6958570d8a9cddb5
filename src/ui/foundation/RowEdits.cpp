/*
 * Compares two lists of row ids and writes the steps between them as runs of removals and
 * insertions, plus single-row moves in the keyed form. Both entry points look ids up in a set made
 * from each list, then append to one edit list in a fixed order: removals, moves of the shared
 * rows, insertions. Each step's positions count on the earlier steps having run, so the append
 * calls cannot be swapped.
 */
#include "ui/foundation/RowEdits.h"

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

// Walks from the end so a removal never shifts the rows still to be looked at. From a b c d to a
// d, b and c go as one step with first 1 and count 2.
void appendRemovals(QList<RowEdit> &edits, const QStringList &before, const QSet<QString> &afterIDs)
{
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
}

// Positions are those of the new list, which hold because everything above `first` is already in
// its final place when the step runs.
void appendInsertions(QList<RowEdit> &edits, const QStringList &after, const QSet<QString> &beforeIDs)
{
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
}

// Moves that turn `rows` into `wanted`, which hold the same ids: each position in turn takes
// the row that belongs there, so a row moved to the top is one move.
void appendMoves(QList<RowEdit> &edits, QStringList rows, const QStringList &wanted)
{
    for (int at = 0; at < rows.size(); ++at) {
        if (rows.at(at) == wanted.at(at))
            continue;
        // Positions before `at` are settled, so the search starts after it. It finds the id
        // because both lists hold the same unique ids. From a b c to c a b, c moves from 2 to 0
        // and the rest already fits.
        const int from = int(rows.indexOf(wanted.at(at), at + 1));
        rows.move(from, at);
        edits.append({RowEdit::Kind::move, from, 1, at});
    }
}

} // namespace

std::optional<QList<RowEdit>> rowEdits(const QStringList &before, const QStringList &after)
{
    const QSet<QString> beforeIDs(before.begin(), before.end());
    const QSet<QString> afterIDs(after.begin(), after.end());
    // The shared ids in each list's own order show a reorder: a b c to c a compares a c with c a,
    // so no edits are given.
    if (kept(before, afterIDs) != kept(after, beforeIDs))
        return std::nullopt;

    QList<RowEdit> edits;
    appendRemovals(edits, before, afterIDs);
    appendInsertions(edits, after, beforeIDs);
    return edits;
}

std::optional<QList<RowEdit>> keyedRowEdits(const QStringList &before, const QStringList &after)
{
    const QSet<QString> beforeIDs(before.begin(), before.end());
    const QSet<QString> afterIDs(after.begin(), after.end());
    // A set drops repeats, so a smaller set means an id shows twice, and the moves could not tell
    // such rows apart.
    if (beforeIDs.size() != before.size() || afterIDs.size() != after.size())
        return std::nullopt;

    QList<RowEdit> edits;
    appendRemovals(edits, before, afterIDs);
    appendMoves(edits, kept(before, afterIDs), kept(after, beforeIDs));
    appendInsertions(edits, after, beforeIDs);
    return edits;
}

} // namespace quillmoss
