/*
 * Turns the model's status sections into one flat list of header and app rows and keeps the view
 * in step with it. rebuild() has InventoryRows build the full list, compares the row ids the view
 * knows with the new ones, and reports either step-by-step edits or a reset. m_rows holds the full
 * list while m_visible counts the rows the view has been told of, so paging through setShown()
 * moves only that count. Clicks ask the selection link for a new selection, and the ticks refresh
 * once its port reports the change. The user's folding and section moves go to the defaults before
 * the rebuild.
 */
#include "ui/pages/InventoryListModel.h"

#include "core/RawEnum.h"
#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "ui/pages/InventoryCategories.h"
#include "ui/pages/SelectionPort.h"

#include <limits>

namespace quillmoss {

namespace {

const QString collapsedKey = QStringLiteral("collapsedInventorySections");
const QString orderKey = QStringLiteral("inventorySectionOrder");

// setValue() is given a PropertyValue, so each string is wrapped by itself and then the array as a
// whole.
PropertyValue stringArray(const QStringList &strings)
{
    PropertyValue::Array array;
    for (const QString &text : strings)
        array.append(PropertyValue(text));
    return PropertyValue(array);
}

// The ids of the first `count` rows.
QStringList rowIds(const QList<InventoryRows::Row> &rows, int count)
{
    // `count` must not exceed rows.size(), since at() takes no position past the end. rebuild()
    // keeps to this with m_visible and with a count cut to the new list's size.
    QStringList ids;
    ids.reserve(count);
    for (int at = 0; at < count; ++at)
        ids.append(rows.at(at).id);
    return ids;
}

// Sets compare without regard to order, so records that were merely rearranged give an equal set
// and pruneSelection() does nothing.
QSet<QString> idSet(const QuillmossModel::Records &records)
{
    QSet<QString> ids;
    ids.reserve(records.size());
    for (const AppRecord &record : records)
        ids.insert(record.id());
    return ids;
}

} // namespace

// m_model is declared before m_recordIDs, so it is bound by the time idSet() reads the records.
// The first rebuild() runs with nothing folded and an empty m_order; loadStoredState() brings in
// the stored state later.
InventoryListModel::InventoryListModel(Collaborators collaborators, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(collaborators.model)
    , m_defaults(collaborators.defaults)
    , m_selection(collaborators.selection)
    , m_rowServices{collaborators.model, collaborators.selection, collaborators.data,
                    std::move(collaborators.canRollBack)}
    , m_openSettings(std::move(collaborators.openSettings))
    , m_recordIDs(idSet(m_model.records()))
{
    // Presenters are made from a copy of the record, so new sections drop them. A category switch,
    // handled below, leaves the records alone and keeps them.
    connect(&m_model, &QuillmossModel::statusSectionsChanged, this, [this] { rebuild(true); });
    connect(&m_model, &QuillmossModel::recordsChanged, this, &InventoryListModel::pruneSelection);
    connect(&m_model, &QuillmossModel::revealedIDsChanged, this, &InventoryListModel::revealChanged);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key.startsWith(QLatin1String("showInventory")))
            rebuild();
    });
    // Headers are the rows that answer TickedRole, so that role alone is refreshed; the app rows'
    // presenters listen to the same port themselves. An empty list has no first or last index to
    // report, hence the check.
    connect(m_selection.port(), &SelectionPort::changed, this, [this] {
        if (m_visible > 0)
            Q_EMIT dataChanged(index(0), index(m_visible - 1), {TickedRole});
        Q_EMIT escapeClearsChanged();
    });
    rebuild();
}

InventoryRows::Input InventoryListModel::input() const
{
    return {.sections = m_model.statusSections(),
            .query = m_query,
            .isShown = [this](Status status) { return InventoryCategories::isShown(m_defaults, status); },
            .collapsed = m_collapsed,
            .order = m_order,
            .locale = m_model.appLocale(),
            .displayName = [this](const InstalledApp &app) { return m_model.displayName(app); }};
}

// An empty optional from rowEdits() means a reset, anything else is applied step by step. With 14
// rows told, a window of 14 and 9 rows in the new list, min(14, 9) = 9, so 14 old ids are compared
// with 9 new ones.
void InventoryListModel::rebuild(bool recordsChanged)
{
    QList<InventoryRows::Row> rows = InventoryRows::build(input());
    QStringList listed;
    for (const InventoryRows::Row &row : rows)
        if (row.isHeader)
            listed.append(rawValue(row.status));
    // headerData() finds a section's place in this list to answer the move roles, so it has to be
    // current before the view hears of any change.
    m_listedSections = listed;
    if (recordsChanged) {
        // deleteLater() keeps a presenter alive until control returns to the event loop, as
        // delegates may still point at it. Clearing the hash makes presenter() build a new one at
        // the next read.
        for (InventoryRowPresenter *presenter : std::as_const(m_presenters))
            presenter->deleteLater();
        m_presenters.clear();
    }
    const int visible = std::min(m_window.shown(), int(rows.size()));
    const std::optional<QList<RowEdit>> edits = rowEdits(rowIds(m_rows, m_visible), rowIds(rows, visible));
    if (edits)
        applyEdits(*edits, rows);
    else
        replaceAll(std::move(rows));
    Q_EMIT rowsChanged();
}

// The rows and m_visible change together between begin and end, so the view cannot pair the old
// count with the new rows.
void InventoryListModel::replaceAll(QList<InventoryRows::Row> rows)
{
    beginResetModel();
    for (InventoryRowPresenter *presenter : std::as_const(m_presenters))
        presenter->deleteLater();
    m_presenters.clear();
    m_rows = std::move(rows);
    m_visible = std::min(m_window.shown(), int(m_rows.size()));
    endResetModel();
}

// A removal's position counts in the list as it stands at that step. An insert uses its position
// both there and in `rows`, so everything before it must already be in its final place. The edits
// therefore have to run in the order given.
void InventoryListModel::applyEdits(const QList<RowEdit> &edits, const QList<InventoryRows::Row> &rows)
{
    // While the edits run, the rows are the view's: each step is told as it is made.
    m_rows.resize(m_visible);
    for (const RowEdit &edit : edits) {
        // The begin calls take an inclusive last row: first 2 and count 3 give last 4.
        const int last = edit.first + edit.count - 1;
        if (edit.kind == RowEdit::Kind::remove) {
            beginRemoveRows({}, edit.first, last);
            // The presenters go first, because the ids that key them are read from the rows about
            // to be removed.
            for (int at = edit.first; at <= last; ++at)
                dropPresenter(m_rows.at(at));
            m_rows.remove(edit.first, edit.count);
            m_visible -= edit.count;
            endRemoveRows();
        } else {
            beginInsertRows({}, edit.first, last);
            for (int at = edit.first; at <= last; ++at)
                m_rows.insert(at, rows.at(at));
            m_visible += edit.count;
            endInsertRows();
        }
    }
    // The shared rows keep their delegates and learn their new counts, rules and boxes.
    m_rows = rows;
    // Naming no roles refreshes them all, which also makes delegates fetch a new presenter after
    // the old ones were dropped.
    if (m_visible > 0)
        Q_EMIT dataChanged(index(0), index(m_visible - 1));
}

// take() gives null where no presenter was made, as for a header or a row never drawn, so any row
// may be passed.
void InventoryListModel::dropPresenter(const InventoryRows::Row &row)
{
    if (InventoryRowPresenter *presenter = m_presenters.take(row.id))
        presenter->deleteLater();
}

// m_rows already holds the full list, so only the told count moves. With 30 rows, 14 of them told,
// a window of 28 inserts rows 14 to 27, and a window of 40 is cut to 30 and inserts 14 to 29.
void InventoryListModel::setShown(const std::function<void(RowWindow &)> &change)
{
    const int before = m_visible;
    change(m_window);
    const int after = std::min(m_window.shown(), totalRows());
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_visible = after;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_visible = after;
        endRemoveRows();
    }
    Q_EMIT rowsChanged();
}

// Rows past m_visible stay unknown to the view until setShown() or a rebuild announces them; a
// flat list has no children, so a valid parent gets 0.
int InventoryListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_visible;
}

QHash<int, QByteArray> InventoryListModel::roleNames() const
{
    return {{RowIdRole, "rowId"},
            {IsHeaderRole, "isHeader"},
            {StatusRole, "status"},
            {TitleRole, "title"},
            {NoteRole, "note"},
            {CountRole, "count"},
            {CollapsibleRole, "collapsible"},
            {CollapsedRole, "collapsed"},
            {FirstRole, "first"},
            {LastRole, "last"},
            {TickedRole, "ticked"},
            {CanMoveUpRole, "canMoveUp"},
            {CanMoveDownRole, "canMoveDown"},
            {ShowsRuleRole, "showsRule"},
            {AppIdRole, "appId"},
            {PresenterRole, "presenter"}};
}

QVariant InventoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const InventoryRows::Row &row = m_rows.at(index.row());
    switch (role) {
    case RowIdRole:
        return row.id;
    case IsHeaderRole:
        return row.isHeader;
    case StatusRole:
        return rawValue(row.status);
    case FirstRole:
        return row.first;
    case LastRole:
        return row.last;
    default:
        return row.isHeader ? headerData(row, m_listedSections.indexOf(rawValue(row.status)), role)
                            : appData(row, role);
    }
}

// Serves the section rows and is not an override of the base class's headerData(). During a search
// every header reads as open and not collapsible, while m_collapsed keeps the folding for
// afterwards. `at` is the place among the listed sections, -1 if absent: of three, place 0 can
// only move down and place 2 only up.
QVariant InventoryListModel::headerData(const InventoryRows::Row &row, qsizetype at, int role) const
{
    const bool searching = !InventoryRows::trimmedQuery(m_query).isEmpty();
    const bool collapsed = !searching && m_collapsed.contains(rawValue(row.status));
    switch (role) {
    case TitleRole:
        return InventoryCategories::title(row.status);
    case NoteRole:
        return collapsed ? QString() : InventoryCategories::note(row.status);
    case CountRole:
        return int(row.ids.size());
    case CollapsibleRole:
        return !searching && InventoryCategories::isCollapsible(row.status);
    case CollapsedRole:
        return collapsed;
    case TickedRole: {
        const QSet<QString> selected = m_selection.ids();
        // all_of() is true for an empty range, so without the first test a section with no ids
        // would show as ticked.
        return !row.ids.isEmpty()
               && std::all_of(row.ids.begin(), row.ids.end(), [&](const QString &id) { return selected.contains(id); });
    }
    case CanMoveUpRole:
        return at > 0;
    case CanMoveDownRole:
        return at >= 0 && at < m_listedSections.size() - 1;
    case ShowsRuleRole:
        return !(collapsed && row.last);
    default:
        return {};
    }
}

QVariant InventoryListModel::appData(const InventoryRows::Row &row, int role) const
{
    switch (role) {
    case AppIdRole:
        return row.record.id();
    case ShowsRuleRole:
        return !row.last;
    case PresenterRole:
        return QVariant::fromValue<QObject *>(presenter(row));
    default:
        return {};
    }
}

// operator[] adds a null entry for a new id and the reference fills it in place, so a presenter is
// made at the first read and reused after that. The list becomes its parent, which needs the
// const_cast in this const method.
InventoryRowPresenter *InventoryListModel::presenter(const InventoryRows::Row &row) const
{
    InventoryRowPresenter *&made = m_presenters[row.id];
    if (!made)
        made = new InventoryRowPresenter(m_rowServices, row.record, row.status, const_cast<InventoryListModel *>(this));
    return made;
}

// The text is stored and told exactly as typed, but the rows are rebuilt only if its trimmed form
// differs.
void InventoryListModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    const bool trimmedChanged = InventoryRows::trimmedQuery(query) != InventoryRows::trimmedQuery(m_query);
    m_query = query;
    Q_EMIT queryChanged();
    Q_EMIT escapeClearsChanged();
    if (!trimmedChanged)
        return;
    // A reveal clears the query itself, and must keep every row it built.
    if (m_model.revealedIDs().isEmpty())
        m_window.countChanged();
    rebuild();
}

void InventoryListModel::setSearchFocused(bool focused)
{
    // std::exchange() stores the new value and returns the old one, so setting the same focus
    // again emits nothing.
    if (std::exchange(m_searchFocused, focused) == focused)
        return;
    Q_EMIT searchFocusedChanged();
    Q_EMIT escapeClearsChanged();
}

QString InventoryListModel::emptyState() const
{
    if (!m_rows.isEmpty())
        return {};
    return InventoryRows::trimmedQuery(m_query).isEmpty() ? QStringLiteral("categories") : QStringLiteral("search");
}

QString InventoryListModel::emptyTitle() const
{
    const QString state = emptyState();
    if (state == QLatin1String("search"))
        return localizedInAppLanguage("No app called “") + m_query + localizedInAppLanguage("”.");
    if (state == QLatin1String("categories"))
        return localizedInAppLanguage("No categories shown.");
    return {};
}

QString InventoryListModel::emptyBody() const
{
    const QString state = emptyState();
    if (state == QLatin1String("search"))
        return localizedInAppLanguage("Search by app name or bundle ID.");
    if (state == QLatin1String("categories"))
        return localizedInAppLanguage("Choose a category in Settings.");
    return {};
}

QString InventoryListModel::emptyActionTitle() const
{
    return emptyState() == QLatin1String("categories") ? localizedInAppLanguage("Choose categories") : QString();
}

bool InventoryListModel::escapeClears() const
{
    // Escape belongs to the search field while it holds text and focus.
    return !m_selection.ids().isEmpty() && !(m_searchFocused && !m_query.isEmpty());
}

QString InventoryListModel::searchPrompt() const
{
    return localizedInAppLanguage("Search apps or bundle IDs…");
}

// The folding must be loaded before revealChanged(), which unfolds the sections of revealed apps;
// the other way round the stored folding would close them again.
void InventoryListModel::loadStoredState()
{
    const QStringList collapsed = InventoryRows::storedStrings(m_defaults.value(collapsedKey));
    m_collapsed = QSet<QString>(collapsed.begin(), collapsed.end());
    m_order = InventoryRows::loadOrder(m_defaults.value(orderKey));
    rebuild();
    revealChanged();
}

void InventoryListModel::showMore()
{
    if (hasMore())
        setShown([this](RowWindow &window) { window.reach(totalRows()); });
}

void InventoryListModel::toggleCollapsed(const QString &status)
{
    // remove() returns false if the section was not folded, and that is the case in which it gets
    // folded.
    if (!m_collapsed.remove(status))
        m_collapsed.insert(status);
    storeCollapsed();
    Q_EMIT folding();
    rebuild();
}

// An unknown status, or a move for which moved() returns no order, leaves the order, the stored
// value and the rows untouched.
void InventoryListModel::moveSection(const QString &status, int offset)
{
    const std::optional<Status> parsed = fromRawValue<Status>(status);
    if (!parsed)
        return;
    const std::optional<QStringList> order = InventoryRows::moved(m_order, *parsed, offset);
    if (!order)
        return;
    m_order = *order;
    storeOrder();
    rebuild();
}

void InventoryListModel::resetSectionOrder()
{
    m_order = InventoryRows::defaultOrder();
    storeOrder();
    rebuild();
}

void InventoryListModel::toggleSelection(const QString &appId)
{
    QSet<QString> ids = m_selection.ids();
    if (!ids.remove(appId))
        ids.insert(appId);
    m_selection.request(ids);
}

// A partly ticked section becomes fully ticked: with 2 of 3 ids selected the first call adds the
// third, and the next removes all 3. It works on the header's ids, so rows not yet told to the
// view count too.
void InventoryListModel::toggleSectionSelection(const QString &status)
{
    const InventoryRows::Row *header = sectionHeader(status);
    if (!header)
        return;
    QSet<QString> ids = m_selection.ids();
    const bool ticked =
        !header->ids.isEmpty()
        && std::all_of(header->ids.begin(), header->ids.end(), [&](const QString &id) { return ids.contains(id); });
    for (const QString &id : header->ids) {
        if (ticked)
            ids.remove(id);
        else
            ids.insert(id);
    }
    m_selection.request(ids);
}

void InventoryListModel::clearSelection()
{
    m_selection.request({});
}

void InventoryListModel::chooseCategories()
{
    // The tab is written before the settings open, so they can read it as they appear.
    m_defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("appearance"));
    if (m_openSettings)
        m_openSettings();
}

void InventoryListModel::focusSearch()
{
    Q_EMIT focusSearchRequested();
}

// Looks only through the rows the view knows, as the result is a position in the view;
// sectionHeader() searches the full list.
int InventoryListModel::indexOf(const QString &rowId) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows.at(i).id == rowId)
            return i;
    return -1;
}

// The pointer leads into m_rows and is valid only until those rows next change.
const InventoryRows::Row *InventoryListModel::sectionHeader(const QString &status) const
{
    for (const InventoryRows::Row &row : m_rows)
        if (row.isHeader && rawValue(row.status) == status)
            return &row;
    return nullptr;
}

// Sections are unfolded in m_collapsed without being stored here. The rebuild comes before
// setShown(), which counts the rows and so must already see the apps of the unfolded sections.
void InventoryListModel::revealChanged()
{
    const QSet<QString> revealed = m_model.revealedIDs();
    if (revealed.isEmpty())
        return;
    setQuery({});
    for (const AppRecord &record : m_model.records())
        if (revealed.contains(record.id()))
            m_collapsed.remove(rawValue(m_model.appStatus(record)));
    rebuild();
    // This index lies beyond any real list, and setShown() cuts the window to totalRows().
    setShown([](RowWindow &window) { window.reveal(std::numeric_limits<int>::max() - 1); });
}

void InventoryListModel::pruneSelection()
{
    // A rescan may swap one app for another at the same count: any change of the ids prunes.
    QSet<QString> ids = idSet(m_model.records());
    if (ids == m_recordIDs)
        return;
    m_recordIDs = ids;
    const QSet<QString> selected = m_selection.ids();
    // intersect() alters the set it is called on, so it gets a copy and `selected` remains for the
    // comparison. A selection that lost nothing sends no request.
    const QSet<QString> kept = QSet<QString>(selected).intersect(ids);
    if (kept != selected)
        m_selection.request(kept);
}

// A set has no fixed order, so the stored order may vary; loading turns the array back into a set,
// where it has no effect.
void InventoryListModel::storeCollapsed()
{
    m_defaults.setValue(collapsedKey, stringArray(QStringList(m_collapsed.begin(), m_collapsed.end())));
}

void InventoryListModel::storeOrder()
{
    m_defaults.setValue(orderKey, stringArray(m_order));
}

} // namespace quillmoss
