/*
 * Presents the cards to views as a flat list model, with one row for each card and one role for
 * each field of it. setCards() passes the held list and the new one to follow(), and views read
 * the held list back through data().
 */
#include "ui/tools/ToolCardListModel.h"

namespace quillmoss {

int ToolCardListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QHash<int, QByteArray> ToolCardListModel::roleNames() const
{
    return {{ManagerRole, "manager"},       {QueryRole, "query"},         {IsCollapsedRole, "isCollapsed"},
            {CanReorderRole, "canReorder"}, {CanMoveUpRole, "canMoveUp"}, {CanMoveDownRole, "canMoveDown"},
            {ColVersionRole, "colVersion"}};
}

QVariant ToolCardListModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, out of range or nested gives an empty value, which keeps the at()
    // below within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card &card = m_cards.at(index.row());
    switch (role) {
    case ManagerRole:
        return card.id;
    case QueryRole:
        return card.query;
    case IsCollapsedRole:
        return card.isCollapsed;
    case CanReorderRole:
        return card.canReorder;
    case CanMoveUpRole:
        return card.canMoveUp;
    case CanMoveDownRole:
        return card.canMoveDown;
    case ColVersionRole:
        return card.colVersion;
    default:
        return {};
    }
}

void ToolCardListModel::setCards(const QList<Card> &cards)
{
    follow(m_cards, cards);
}

} // namespace quillmoss
