/*
 * Turns a list of update records into the display rows of a table and keeps them current with
 * small model changes. Records, sort settings, the store note and the window all feed refresh,
 * which computes the wanted rows and hands them to syncRows to bring m_rows into line. Row
 * presenters live apart from the display rows, keyed by record id, so records outside the window
 * have one too. Sort and selection are not stored here: clicks write to the defaults or ask the
 * selection port, and the table changes when those signal back.
 */
#include "ui/pages/RuledTablePresenter.h"

#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "records/AppTranslator.h"
#include "ui/foundation/Typography.h"
#include "ui/foundation/WidestLabelWidth.h"
#include "ui/pages/SelectionPort.h"
#include "ui/pages/TableRowPresenter.h"

#include <QJSEngine>

#include <limits>

namespace quillmoss {

namespace {

// The same two keys serve reading, writing and the change filter in the constructor, so a rename
// must reach stored settings as well.
const QString sortKeyKey = QStringLiteral("updatesSortKey");
const QString sortAscendingKey = QStringLiteral("updatesSortAscending");

} // namespace

QStringList RuledTablePresenter::buttonLabels()
{
    // The failure buttons' lower-case keys are measured, not their capitalised titles.
    return {QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Update")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Open release")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Download")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "App Store")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "download manually")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "try again"))};
}

QStringList RuledTablePresenter::statusLabels()
{
    // These stay untranslated keys; the translator goes with them into the width measurement, so
    // the column can follow the language.
    return {QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "queued")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "downloading…")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "installing…")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "updated")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "updates itself")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "downloading")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "installing"))};
}

// Whole sizes are pixel sizes, so the screen's DPI plays no part.
QFont RuledTablePresenter::buttonFont()
{
    return Typography::font(Typography::ArchivoMedium, 13, QFont::Medium, 0, 96);
}

QFont RuledTablePresenter::statusFont()
{
    return Typography::font(Typography::SystemMonospaced, 11, QFont::Normal, 0, 96);
}

RuledTablePresenter::RuledTablePresenter(Collaborators collaborators, QObject *parent)
    : QAbstractListModel(parent)
    , m_services(collaborators)
{
    // The window must grow first, because refresh builds only the rows inside it.
    connect(&m_services.model, &QuillmossModel::highlightedUpdateIDChanged, this, [this] {
        revealHighlight();
        refresh();
    });
    connect(m_services.selection.port(), &SelectionPort::changed, this, &RuledTablePresenter::selectionMoved);
    connect(&m_services.defaults, &UserDefaults::changed, this, [this](const QString &key) {
        // The store announces other settings too, and those leave the table alone.
        if (key != sortKeyKey && key != sortAscendingKey)
            return;
        refresh();
        Q_EMIT sortChanged();
    });
    connect(&m_services.translator, &AppTranslator::languageChanged, this,
            &RuledTablePresenter::actionColumnWidthChanged);
}

RuledTablePresenter::~RuledTablePresenter() = default;

void RuledTablePresenter::setRecords(const Records &records)
{
    // Only a different count sends the window back to its first page. A new list of the same
    // length keeps the rows already grown, so an update to one record does not shorten the table
    // under the reader.
    const bool countChanged = records.size() != m_records.size();
    m_records = records;
    if (countChanged)
        m_window.countChanged();
    // Presenters come before the rows, because a view may ask for RowRole as soon as refresh
    // inserts a row, and data would find no presenter for it.
    keepPresenters();
    refresh();
    Q_EMIT recordsChanged();
    Q_EMIT selectionChanged();
    Q_EMIT windowChanged();
}

void RuledTablePresenter::setStoreNote(bool storeNote)
{
    if (storeNote == m_storeNote)
        return;
    m_storeNote = storeNote;
    refresh();
}

void RuledTablePresenter::setStaggerIn(bool staggerIn)
{
    if (staggerIn == m_staggerIn)
        return;
    m_staggerIn = staggerIn;
    Q_EMIT revealedChanged();
}

int RuledTablePresenter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RuledTablePresenter::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DisplayRow &row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return row.kind == Kind::note ? QStringLiteral("note") : QStringLiteral("row");
    case BundleIDRole:
        return row.id;
    case RuleAboveRole:
        return row.ruleAbove;
    case PositionRole:
        return row.position;
    case StaggerDelayRole:
        return staggerDelay(row.position);
    case RowRole:
        // Null for the note, and also for a row whose presenter keepPresenters has dropped before
        // refresh removes the row.
        return QVariant::fromValue<QObject *>(row.kind == Kind::row ? m_presenters.value(row.id) : nullptr);
    default:
        return {};
    }
}

QHash<int, QByteArray> RuledTablePresenter::roleNames() const
{
    return {{KindRole, "kind"},         {BundleIDRole, "bundleID"},         {RuleAboveRole, "ruleAbove"},
            {PositionRole, "position"}, {StaggerDelayRole, "staggerDelay"}, {RowRole, "row"}};
}

RuledTableRules::Sort RuledTablePresenter::sort() const
{
    // With nothing stored the key is empty, which matches no column, so the records keep the order
    // they were given in.
    return {m_services.defaults.stringValue(sortKeyKey).value_or(QString()),
            m_services.defaults.boolValue(sortAscendingKey).value_or(true)};
}

QString RuledTablePresenter::sortKey() const
{
    return sort().key;
}

bool RuledTablePresenter::sortAscending() const
{
    return sort().ascending;
}

RuledTableRules::Rows RuledTablePresenter::named(const Records &records) const
{
    // Pairs each record with its display name once, so sorting does not look the name up again for
    // each comparison.
    RuledTableRules::Rows rows;
    rows.reserve(records.size());
    for (const AppRecord &record : records)
        rows.append({record, m_services.model.displayName(record.app)});
    return rows;
}

RuledTableRules::Rows RuledTablePresenter::displayed() const
{
    // Sorting comes first; the store-only rows are then moved last by a stable split, which keeps
    // the chosen order within both groups.
    return RuledTableRules::displayed(
        RuledTableRules::sorted(named(m_records), sort(), m_services.model.appCollator(true)), m_storeNote);
}

RuledTablePresenter::Records RuledTablePresenter::displayRecords() const
{
    Records records;
    for (const RuledTableRules::Named &row : displayed())
        records.append(row.record);
    return records;
}

RuledTablePresenter::Records RuledTablePresenter::selectableRecords() const
{
    Records records;
    for (const AppRecord &record : m_records) {
        if (RuledTableRules::isSelectable(record))
            records.append(record);
    }
    return records;
}

bool RuledTablePresenter::allSelected() const
{
    return RuledTableRules::allSelected(named(m_records), m_services.selection.ids());
}

bool RuledTablePresenter::showsSize() const
{
    const QLocale locale = m_services.model.appLocale();
    // One record with a size text is enough to show the column, even if its row is not built yet.
    return std::any_of(m_records.begin(), m_records.end(), [&](const AppRecord &record) {
        return !TableRowPresenter::sizeTextOf(record, locale).isEmpty();
    });
}

double RuledTablePresenter::actionColumnWidth() const
{
    // No upper limit while measuring; the limits on the column are applied to the result in
    // RuledTableRules.
    constexpr double unbounded = std::numeric_limits<double>::max();
    const double buttons = widestLabelWidth(m_services.labelWidths, m_services.translator, buttonLabels(), buttonFont(),
                                            false, 0, 0, 0, unbounded);
    const double statuses = widestLabelWidth(m_services.labelWidths, m_services.translator, statusLabels(),
                                             statusFont(), false, 0.22, 0, 0, unbounded);
    return RuledTableRules::actionColumnWidth(buttons, statuses);
}

void RuledTablePresenter::sortBy(const QString &key)
{
    // Worked out in full before the first write, since sort() reads the store. Read again after
    // the key was written, a newly chosen column would look like the current one and its direction
    // would flip.
    const RuledTableRules::Sort next = RuledTableRules::sortBy(sort(), key);
    // Each write announces itself; the table follows the store, wherever it was written from.
    m_services.defaults.setString(sortKeyKey, next.key);
    m_services.defaults.setBool(sortAscendingKey, next.ascending);
}

void RuledTablePresenter::selectAll()
{
    // Only asks for the new set; the rows' ticks change in selectionMoved, when the port reports
    // it.
    m_services.selection.request(RuledTableRules::selectAll(named(m_records), m_services.selection.ids()));
}

void RuledTablePresenter::toggle(const QString &id)
{
    // An id that is no longer listed falls through without a request.
    for (const AppRecord &record : std::as_const(m_records)) {
        if (record.id() == id) {
            m_services.selection.request(RuledTableRules::toggled(record, m_services.selection.ids()));
            return;
        }
    }
}

void RuledTablePresenter::reach()
{
    // Compared afterwards so that a window already covering the list causes no refresh and no
    // signal. The count is of records, so the note row takes no place in the window.
    const int before = m_window.shown();
    m_window.reach(int(m_records.size()));
    if (m_window.shown() == before)
        return;
    refresh();
    Q_EMIT windowChanged();
}

void RuledTablePresenter::appeared()
{
    // m_revealed is never set back, so coming on screen again does not announce a second fade-in.
    if (m_staggerIn && !m_revealed) {
        m_revealed = true;
        Q_EMIT revealedChanged();
    }
    revealHighlight();
    refresh();
}

void RuledTablePresenter::select(const QString &id)
{
    // An id without a presenter is ignored. The record comes from the presenter, which setRecord
    // keeps up to date.
    if (const TableRowPresenter *row = m_presenters.value(id))
        Q_EMIT detailRequested(row->record());
}

void RuledTablePresenter::revealHighlight()
{
    const std::optional<QString> id = m_services.model.highlightedUpdateID();
    if (!id)
        return;
    // Positions must be counted in display order, the order the window cuts. A highlight at
    // position 20 with 14 rows shown grows the window to 21; one already inside changes nothing.
    const RuledTableRules::Rows rows = displayed();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).record.id() == *id) {
            const int before = m_window.shown();
            m_window.reveal(int(i));
            if (m_window.shown() != before)
                Q_EMIT windowChanged();
            return;
        }
    }
}

void RuledTablePresenter::keepPresenters()
{
    QSet<QString> listed;
    for (const AppRecord &record : std::as_const(m_records)) {
        listed.insert(record.id());
        // A listed record keeps its presenter and only gets the new data, so a view bound to it
        // stays bound.
        if (TableRowPresenter *row = m_presenters.value(record.id())) {
            row->setRecord(record);
            continue;
        }
        auto *row = new TableRowPresenter(m_services.model, m_services.queue, m_services.data, record, this);
        // This table owns the presenter. Without the setting the QML engine could take ownership
        // and collect an object m_presenters still points to.
        QJSEngine::setObjectOwnership(row, QJSEngine::CppOwnership);
        // Captured by value, because record refers into m_records, which the next setRecords
        // replaces.
        const QString id = record.id();
        connect(row, &TableRowPresenter::selectRequested, this, [this, id] { select(id); });
        connect(row, &TableRowPresenter::toggleRequested, this, [this, id] { toggle(id); });
        m_presenters.insert(id, row);
    }
    // erase returns the next iterator, so only the branch that keeps a presenter steps forward.
    for (auto it = m_presenters.begin(); it != m_presenters.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        // Its view may still be leaving.
        it.value()->deleteLater();
        it = m_presenters.erase(it);
    }
    // Gives presenters made above their tick, which they would otherwise lack until the next
    // change of selection.
    selectionMoved();
}

void RuledTablePresenter::refresh()
{
    const RuledTableRules::Rows rows = displayed();
    // Empty when no note is due, and an empty optional equals no id in the comparison below.
    const std::optional<QString> noteID = RuledTableRules::storeNoteRowID(rows, m_storeNote);
    const int built = std::min(m_window.shown(), int(rows.size()));
    QList<DisplayRow> target;
    // The note and its row share an id and a position. With the first store-only record at 2, the
    // positions run 0, 1, 2, 2, and the model has one row more than the window counts. Only the
    // topmost display row goes without a rule; when the note is on top, the row beneath it has
    // one.
    for (int i = 0; i < built; ++i) {
        const QString &id = rows.at(i).record.id();
        if (id == noteID) {
            target.append({Kind::note, id, i >= 1, i});
            target.append({Kind::row, id, true, i});
        } else {
            target.append({Kind::row, id, i >= 1, i});
        }
    }
    syncRows(target);
}

// Moves, inserts and removes rows one by one rather than resetting, so views keep their rows
// and can animate what moved.
void RuledTablePresenter::syncRows(const QList<DisplayRow> &target)
{
    // Kind is part of the identity because the note carries its row's id. A change of position or
    // rule alone is the same row with new data.
    const auto sameRow = [](const DisplayRow &a, const DisplayRow &b) { return a.kind == b.kind && a.id == b.id; };
    // Before step i, rows 0 to i - 1 already match the target. From a, b, c to c, a, d: c moves to
    // 0, a then matches, d goes in at 2, and the leftover b is cut at the end.
    for (int i = 0; i < target.size(); ++i) {
        if (i < m_rows.size() && sameRow(m_rows.at(i), target.at(i))) {
            if (m_rows.at(i) != target.at(i)) {
                m_rows[i] = target.at(i);
                Q_EMIT dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        // Searching starts below i, since the rows above are settled.
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (sameRow(m_rows.at(j), target.at(i))) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            // Rows only ever move up, so the destination Qt expects is the same index the list
            // uses.
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
            // The moved row still has its old position and rule, so the target's values replace
            // them and are announced.
            m_rows[i] = target.at(i);
            Q_EMIT dataChanged(index(i), index(i));
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, target.at(i));
            endInsertRows();
        }
    }
    // Whatever lies past the target's length matched nothing in it, so one removal clears it.
    if (m_rows.size() > target.size()) {
        beginRemoveRows({}, int(target.size()), int(m_rows.size()) - 1);
        m_rows.resize(target.size());
        endRemoveRows();
    }
}

void RuledTablePresenter::selectionMoved()
{
    const SelectionPort::IdSet ids = m_services.selection.ids();
    // Goes through the presenters, not the display rows, so a row built later already has the
    // right tick.
    for (auto it = m_presenters.cbegin(); it != m_presenters.cend(); ++it)
        it.value()->setSelected(ids.contains(it.key()));
    Q_EMIT selectionChanged();
}

} // namespace quillmoss
