#pragma once

#include <QList>
#include <QStringList>

#include <optional>

namespace quillmoss {

// One step that turns a list view's rows into the next ones: removing `count` rows at `first`,
// inserting `count` rows of the new list at `first`, or moving the row at `first` to `to`.
struct RowEdit {
    enum class Kind { remove, insert, move };
    Kind kind = Kind::remove;
    int first = 0;
    int count = 0;
    int to = 0;

    friend bool operator==(const RowEdit &, const RowEdit &) = default;
};

// The removals and insertions that turn the rows `before` into `after`, both given by their
// unique ids, applied in the order returned: removals from the end, then insertions from the
// top, so each step's positions hold when it runs. A view told these keeps the delegates of the
// rows both lists share and can animate what comes and goes. None when the shared rows change
// their order: a reordered list is told as a whole.
std::optional<QList<RowEdit>> rowEdits(const QStringList &before, const QStringList &after);

// As `rowEdits`, with the shared rows that change their order moved one at a time between the
// removals and the insertions, so a reorder keeps its delegates too. None only when an id
// shows twice in one list.
std::optional<QList<RowEdit>> keyedRowEdits(const QStringList &before, const QStringList &after);

} // namespace quillmoss
