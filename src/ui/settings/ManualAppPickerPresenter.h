#pragma once

#include "ui/foundation/FieldListModel.h"
#include "ui/foundation/RowsInput.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The search of the picker that adds apps to the manual list: the candidates whose shown name
// or bundle name holds the query, trimmed of blanks, as the locale compares letters (any case),
// in their order; and the list's height, one row per match up to a cap. Made with each picker.
class ManualAppPickerPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Each {"id", "name" (shown), "appName" (the bundle's), "path"}, in display order: a list model
    // of those roles or a plain list.
    Q_PROPERTY(QVariant candidates READ candidateValue WRITE setCandidateValue NOTIFY candidatesChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Of the candidates' fields, as `rows()` holds them.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(bool showsNoMatches READ showsNoMatches NOTIFY rowsChanged)
    Q_PROPERTY(qreal listHeight READ listHeight NOTIFY rowsChanged)

public:
    static constexpr qreal rowHeight = 34;
    static constexpr qreal maximumListHeight = 300;

    explicit ManualAppPickerPresenter(QObject *parent = nullptr);

    // The candidates `query` finds, in their order.
    static QVariantList matches(const QVariantList &candidates, const QString &query, const QLocale &locale);
    // One row per match, one for "No matches", never above the cap.
    static qreal listHeightFor(qsizetype rows);

    QVariantList candidates() const { return m_candidates; }
    void setCandidates(const QVariantList &candidates);
    QVariant candidateValue() const { return m_candidateInput.value(); }
    void setCandidateValue(const QVariant &candidates);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QVariantList rows() const { return m_rows; }
    QAbstractItemModel *rowModel() { return &m_rowModel; }
    bool showsNoMatches() const { return m_rows.isEmpty(); }
    qreal listHeight() const { return listHeightFor(m_rows.size()); }

Q_SIGNALS:
    void candidatesChanged();
    void queryChanged();
    void rowsChanged();

private:
    void filter();

    QVariantList m_candidates;
    QString m_query;
    QVariantList m_rows;
    RowsInput m_candidateInput;
    FieldListModel m_rowModel{{"id", "name", "appName", "path"}, QStringLiteral("id")};
};

} // namespace quillmoss
