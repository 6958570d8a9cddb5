/*
 * Serves the tool managers to a view as a flat list with three roles. The whole list is handed in
 * through setManagers(), and follow() brings the kept one to it.
 */
#include "ui/tools/ToolManagerListModel.h"

namespace quillmoss {

int ToolManagerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_managers.size());
}

QHash<int, QByteArray> ToolManagerListModel::roleNames() const
{
    return {{ManagerRole, "manager"}, {DisplayNameRole, "displayName"}, {IsOnRole, "isOn"}};
}

QVariant ToolManagerListModel::data(const QModelIndex &index, int role) const
{
    // The index must be this model's, in range and without a parent; otherwise at() below could be
    // given a row the list lacks.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Manager &manager = m_managers.at(index.row());
    switch (role) {
    case ManagerRole:
        return manager.id;
    case DisplayNameRole:
        return manager.displayName;
    case IsOnRole:
        return manager.isOn;
    default:
        return {};
    }
}

void ToolManagerListModel::setManagers(const QList<Manager> &managers)
{
    follow(m_managers, managers);
}

} // namespace quillmoss
