#pragma once

#include "records/LocalizedSearch.h"

#include <QLocale>
#include <QSortFilterProxyModel>
#include <QString>

#include <memory>

namespace quillmoss {

// The rows of a list of ManualAppEntry rows whose shown name or bundle name holds the query,
// trimmed of blanks, as the locale compares letters (any case), in the list's order. A blank
// query keeps every row.
class ManualAppMatches final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ManualAppMatches(QObject *parent = nullptr);
    ~ManualAppMatches() override;

    QString query() const { return m_query; }
    void setQuery(const QString &query, const QLocale &locale = QLocale());

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_query;
    // Opened once per query: the collator is the costly part.
    std::unique_ptr<LocalizedSearch> m_search;
};

} // namespace quillmoss
