/*
 * Filters a source model by a search object that setQuery() builds and filterAcceptsRow() asks
 * about both names of a row.
 */
#include "ui/settings/ManualAppMatches.h"

#include "tools/ToolText.h"
#include "ui/foundation/RowListModel.h"
#include "ui/settings/ManualAppEntry.h"

namespace quillmoss {

ManualAppMatches::ManualAppMatches(QObject *parent)
    : QSortFilterProxyModel(parent)
{}

ManualAppMatches::~ManualAppMatches() = default;

void ManualAppMatches::setQuery(const QString &query, const QLocale &locale)
{
    m_query = query;
    const QString trimmed = trimmedBlanks(query).toString();
    // A null search stands for a blank query: three spaces trim to nothing and keep every row,
    // while m_query still returns them untrimmed.
    m_search =
        trimmed.isEmpty() ? nullptr : std::make_unique<LocalizedSearch>(trimmed, locale, SearchStrength::secondary);
    // Comes after m_search is set, because the rows are tested again with it.
    invalidateFilter();
}

bool ManualAppMatches::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_search)
        return true;
    const ManualAppEntry app =
        sourceModel()->index(sourceRow, 0, sourceParent).data(RowListModelBase::RowRole).value<ManualAppEntry>();
    return m_search->isIn(app.name) || m_search->isIn(app.appName);
}

} // namespace quillmoss
