#pragma once

#include "ui/foundation/RowEdits.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

namespace quillmoss {

// A list model whose rows follow a list its owner builds whole. Each new list is told to the
// view step by step (rows removed, moved, inserted, then the rows whose values changed), so the
// view keeps the delegates of the rows both lists share and animates what comes, goes and moves.
// A subclass keeps its rows in a QList of a type with an `id` string and `operator==`.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename Row>
    void follow(QList<Row> &rows, const QList<Row> &next);
};

template <typename Row>
void KeyedListModel::follow(QList<Row> &rows, const QList<Row> &next)
{
    QStringList before;
    for (const Row &row : rows)
        before.append(row.id);
    QStringList after;
    for (const Row &row : next)
        after.append(row.id);
    const std::optional<QList<RowEdit>> edits = keyedRowEdits(before, after);
    if (!edits) {
        // Ids that repeat have no steps: the view takes the list as a whole.
        beginResetModel();
        rows = next;
        endResetModel();
        return;
    }
    for (const RowEdit &edit : *edits) {
        const int last = edit.first + edit.count - 1;
        switch (edit.kind) {
        case RowEdit::Kind::remove:
            beginRemoveRows({}, edit.first, last);
            rows.remove(edit.first, edit.count);
            endRemoveRows();
            break;
        case RowEdit::Kind::move:
            beginMoveRows({}, edit.first, edit.first, {}, edit.to > edit.first ? edit.to + 1 : edit.to);
            rows.move(edit.first, edit.to);
            endMoveRows();
            break;
        case RowEdit::Kind::insert:
            beginInsertRows({}, edit.first, last);
            for (int at = edit.first; at <= last; ++at)
                rows.insert(at, next.at(at));
            endInsertRows();
            break;
        }
    }
    for (int at = 0; at < rows.size();) {
        if (rows.at(at) == next.at(at)) {
            ++at;
            continue;
        }
        const int first = at;
        for (; at < rows.size() && !(rows.at(at) == next.at(at)); ++at)
            rows[at] = next.at(at);
        Q_EMIT dataChanged(index(first), index(at - 1));
    }
}

} // namespace quillmoss
