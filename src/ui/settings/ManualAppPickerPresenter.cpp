/*
 * Passes the candidates and the query to the m_matches proxy and reports when the number of
 * matches may have changed. Height and the empty state are computed from the proxy's row count
 * when read, so rowsChanged is what makes bindings look again.
 */
#include "ui/settings/ManualAppPickerPresenter.h"

#include <algorithm>

namespace quillmoss {

ManualAppPickerPresenter::ManualAppPickerPresenter(QObject *parent)
    : QObject(parent)
{
    // The count alone decides the height and the "No matches" line.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&m_matches, signal, this, &ManualAppPickerPresenter::rowsChanged);
    connect(&m_matches, &QAbstractItemModel::modelReset, this, &ManualAppPickerPresenter::rowsChanged);
    connect(&m_matches, &QAbstractItemModel::layoutChanged, this, &ManualAppPickerPresenter::rowsChanged);
}

qreal ManualAppPickerPresenter::listHeightFor(qsizetype rows)
{
    // With rows of 34 and a cap of 300, 0 rows give 34, 5 give 170, and 9 would need 306 and give
    // 300.
    return std::min(rowHeight * static_cast<qreal>(std::max<qsizetype>(rows, 1)), maximumListHeight);
}

void ManualAppPickerPresenter::setCandidates(QAbstractItemModel *candidates)
{
    if (candidates == m_candidates)
        return;
    m_candidates = candidates;
    m_matches.setSourceModel(candidates);
    Q_EMIT candidatesChanged();
    Q_EMIT rowsChanged();
}

void ManualAppPickerPresenter::setQuery(const QString &query)
{
    // The untrimmed texts are compared, so an added blank still counts as a change.
    if (query == m_matches.query())
        return;
    m_matches.setQuery(query);
    Q_EMIT queryChanged();
    Q_EMIT rowsChanged();
}

} // namespace quillmoss
