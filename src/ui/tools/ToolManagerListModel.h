#pragma once

#include "ui/foundation/KeyedListModel.h"

namespace quillmoss {

// Every tool manager in its fixed order, with the name the user knows it by and whether it
// is on.
class ToolManagerListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT

public:
    enum Role { ManagerRole = Qt::UserRole + 1, DisplayNameRole, IsOnRole };

    struct Manager {
        // The manager's raw value.
        QString id;
        QString displayName;
        bool isOn = false;

        friend bool operator==(const Manager &, const Manager &) = default;
    };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setManagers(const QList<Manager> &managers);

private:
    QList<Manager> m_managers;
};

} // namespace quillmoss
