/*
 * Exposes a flat list of update lines to QML by role name. setLines brings in a new list through
 * the base class's follow, and rowCount and data answer from m_lines. A role needs both its name
 * in roleNames and its case in data before a delegate can read it.
 */
#include "ui/pages/RecentUpdateListModel.h"

namespace quillmoss {

int RecentUpdateListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a line, and lines have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QHash<int, QByteArray> RecentUpdateListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},
            {NameRole, "name"},
            {FromRole, "from"},
            {ToRole, "to"},
            {DayRole, "day"},
            {IconPathRole, "iconPath"},
            {ChangeLabelRole, "changeLabel"}};
}

QVariant RecentUpdateListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is invalid, out of range or from another model, so at() below stays
    // within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case EntryIdRole:
        return line.id;
    case NameRole:
        return line.name;
    case FromRole:
        return line.from;
    case ToRole:
        return line.to;
    case DayRole:
        return line.day;
    case IconPathRole:
        return line.iconPath;
    case ChangeLabelRole:
        return line.changeLabel;
    default:
        return {};
    }
}

void RecentUpdateListModel::setLines(const QList<Line> &lines)
{
    follow(m_lines, lines);
}

} // namespace quillmoss
