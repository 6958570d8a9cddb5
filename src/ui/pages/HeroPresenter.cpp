/*
 * Keeps a headline's texts and turns its loosely typed parts into typed rows. A value set from QML
 * goes through m_partInput, whose rowsChanged signal leads to setParts(), which rebuilds the row
 * model.
 */
#include "ui/pages/HeroPresenter.h"

#include <QVariantMap>

#include <utility>

namespace quillmoss {

HeroPresenter::HeroPresenter(QObject *parent)
    : QObject(parent)
{
    connect(&m_partInput, &RowsInput::rowsChanged, this, [this] { setParts(m_partInput.rows()); });
}

void HeroPresenter::setLead(const QString &lead)
{
    // The exchange stores the new text and hands back the old one, so the signal goes out only on
    // a difference and after the field is updated.
    if (std::exchange(m_lead, lead) != lead)
        Q_EMIT changed();
}

void HeroPresenter::setScribbled(const QString &scribbled)
{
    if (std::exchange(m_scribbled, scribbled) != scribbled)
        Q_EMIT changed();
}

void HeroPresenter::setSubline(const QString &subline)
{
    if (std::exchange(m_subline, subline) != subline)
        Q_EMIT changed();
}

void HeroPresenter::setParts(const QVariantList &parts)
{
    if (std::exchange(m_parts, parts) == parts)
        return;
    // The rows are replaced before the signal, so a handler of changed finds them in step with
    // m_parts.
    m_lineEntryModel.setRows(lineEntries());
    Q_EMIT changed();
}

void HeroPresenter::setPartValue(const QVariant &parts)
{
    m_partInput.setValue(parts);
}

QList<HeroLineEntry> HeroPresenter::lineEntries() const
{
    QList<HeroLineEntry> entries;
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        // A missing key reads as an empty text or as no link.
        const QVariantMap part = m_parts[i].toMap();
        // The dot separates parts, so nothing stands before the first.
        entries.append({.text = part.value(QStringLiteral("text")).toString(),
                        .isLink = part.value(QStringLiteral("isLink")).toBool(),
                        .dotBefore = i > 0});
    }
    return entries;
}

} // namespace quillmoss
