/*
 * Picks up to three app records for the miniature panel and turns them into rows. A change of the
 * model's records or pending updates emits rowsChanged, and the presenter's own handler then
 * recomputes the rows and puts them in the list model. Nothing is cached besides that model, so
 * direct calls see the current records.
 */
#include "app/MenuPeekPresenter.h"

#include "model/QuillmossModel.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace quillmoss {

namespace {

// Finder-like: case-insensitive, digit runs by their value, in the user's locale. The C
// locale (a session without a language) has no numeric collation, so it sorts as English.
QCollator nameCollator()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

MenuPeekPresenter::MenuPeekPresenter(const QuillmossModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(&model, &QuillmossModel::recordsChanged, this, &MenuPeekPresenter::rowsChanged);
    connect(&model, &QuillmossModel::pendingUpdatesChanged, this, &MenuPeekPresenter::rowsChanged);
    connect(this, &MenuPeekPresenter::rowsChanged, this, [this] { m_rowModel.setRows(rows()); });
    // The handler above answers later changes only, so the first rows are set here.
    m_rowModel.setRows(rows());
}

// With one pending update, the two first other apps by name follow it; with four, the fourth is
// cut and the others are never sorted. Pending ids are left out of the others so that no app shows
// twice.
QList<AppRecord> MenuPeekPresenter::menuList() const
{
    QList<AppRecord> shown = m_model.pendingUpdates();
    if (shown.size() < shownRows) {
        QSet<QString> pending;
        for (const AppRecord &record : std::as_const(shown))
            pending.insert(record.id());
        QList<AppRecord> others;
        for (const AppRecord &record : m_model.records()) {
            if (!pending.contains(record.id()))
                others.append(record);
        }
        shown += sortedByName(std::move(others));
    }
    return shown.mid(0, shownRows);
}

QList<PeekEntry> MenuPeekPresenter::rows() const
{
    QList<PeekEntry> rows;
    int kind = 0;
    for (const AppRecord &record : menuList()) {
        // An app at 1.2 with an update to 1.3 reads "1.2 → 1.3"; without one, just "1.2".
        QString detail = record.app.shortVersion;
        if (record.update)
            detail += QStringLiteral(" → ") + record.update->shortVersion;
        rows.append({record.id(), record.app.path.toLocalFile(), m_model.displayName(record.app), detail, kind++});
    }
    return rows;
}

// Sorts positions instead of records, so each display name is fetched once rather than at every
// comparison. Numeric order puts "App 2" before "App 10", and equal names keep their incoming
// order.
QList<AppRecord> MenuPeekPresenter::sortedByName(QList<AppRecord> records) const
{
    const QCollator collator = nameCollator();
    QList<QString> names;
    names.reserve(records.size());
    for (const AppRecord &record : std::as_const(records))
        names.append(m_model.displayName(record.app));
    QList<qsizetype> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return collator.compare(names.at(a), names.at(b)) < 0; });
    QList<AppRecord> sorted;
    sorted.reserve(records.size());
    for (const qsizetype i : std::as_const(order))
        sorted.append(records.at(i));
    return sorted;
}

} // namespace quillmoss
