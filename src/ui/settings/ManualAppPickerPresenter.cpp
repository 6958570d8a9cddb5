#include "ui/settings/ManualAppPickerPresenter.h"

#include "records/LocalizedSearch.h"
#include "tools/ToolText.h"

#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace quillmoss {

ManualAppPickerPresenter::ManualAppPickerPresenter(QObject *parent)
    : QObject(parent)
{
    connect(&m_candidateInput, &RowsInput::rowsChanged, this, [this] { setCandidates(m_candidateInput.rows()); });
}

QVariantList ManualAppPickerPresenter::matches(const QVariantList &candidates, const QString &query,
                                               const QLocale &locale)
{
    const QString trimmed = trimmedBlanks(query).toString();
    if (trimmed.isEmpty())
        return candidates;
    // Letters as the locale sees them, case aside; the collator is opened once per query.
    const LocalizedSearch search(trimmed, locale, SearchStrength::secondary);
    QVariantList found;
    for (const QVariant &candidate : candidates) {
        const QVariantMap row = candidate.toMap();
        if (search.isIn(row.value(QStringLiteral("name")).toString())
            || search.isIn(row.value(QStringLiteral("appName")).toString()))
            found.append(candidate);
    }
    return found;
}

qreal ManualAppPickerPresenter::listHeightFor(qsizetype rows)
{
    return std::min(rowHeight * static_cast<qreal>(std::max<qsizetype>(rows, 1)), maximumListHeight);
}

void ManualAppPickerPresenter::setCandidates(const QVariantList &candidates)
{
    if (candidates == m_candidates)
        return;
    m_candidates = candidates;
    Q_EMIT candidatesChanged();
    filter();
}

void ManualAppPickerPresenter::setCandidateValue(const QVariant &candidates)
{
    m_candidateInput.setValue(candidates);
}

void ManualAppPickerPresenter::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    filter();
}

void ManualAppPickerPresenter::filter()
{
    m_rows = matches(m_candidates, m_query, QLocale());
    m_rowModel.setRows(m_rows);
    Q_EMIT rowsChanged();
}

} // namespace quillmoss
