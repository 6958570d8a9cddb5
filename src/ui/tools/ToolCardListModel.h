#pragma once

#include "ui/foundation/KeyedListModel.h"

namespace quillmoss {

// The Tools page's cards in the order they show, one row per manager whose card is shown,
// with what the page decides for it.
class ToolCardListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT

public:
    enum Role {
        ManagerRole = Qt::UserRole + 1,
        QueryRole,
        IsCollapsedRole,
        CanReorderRole,
        CanMoveUpRole,
        CanMoveDownRole,
        ColVersionRole,
    };

    struct Card {
        // The manager's raw value.
        QString id;
        QString query;
        bool isCollapsed = false;
        bool canReorder = false;
        bool canMoveUp = false;
        bool canMoveDown = false;
        double colVersion = 0;

        friend bool operator==(const Card &, const Card &) = default;
    };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Card> &cards() const { return m_cards; }
    void setCards(const QList<Card> &cards);

private:
    QList<Card> m_cards;
};

} // namespace quillmoss
