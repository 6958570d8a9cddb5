/*
 * Derives everything a manager's card shows from the tool center's state, the page's query and the
 * collapsed flag. Getters compute their answers on each call, mostly by way of visibleRows(), so
 * the presenter stores no results apart from the row model. Changes in the center and in the
 * card's own inputs meet in contentChanged, which makes views read again and refreshes the row
 * ids. start() sets up these connections and needs the center to be set. User actions go back to
 * the center as a new selection or a new check.
 */
#include "ui/tools/ToolCardPresenter.h"

#include "core/TaskHandle.h"
#include "records/AppLanguage.h"
#include "tools/ToolCenter.h"
#include "ui/tools/VisibleToolUpdates.h"

#include <QPointer>

namespace quillmoss {

namespace {

using Kind = ToolCenter::ManagerState::Kind;

// Rows in any other state, such as updated, are left out of the select-all box and of what it
// changes.
bool canBeTicked(const ToolCenter &center, const ToolUpdate &row)
{
    const auto state = center.rowStates().value(row.id()).kind;
    return state == ToolCenter::RowState::Kind::idle || state == ToolCenter::RowState::Kind::failed;
}

} // namespace

ToolCardPresenter::ToolCardPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

ToolCardPresenter::ToolCardPresenter(ToolCenter &center, ToolManagerID manager, QObject *parent)
    : QmlPresenter(parent)
    , m_center(&center)
    , m_manager(manager)
{
    // This constructor starts the card itself, as nothing has to be set from QML first. The model
    // is still null here, so start() gives the rows no sources.
    start();
}

void ToolCardPresenter::componentComplete()
{
    // start() uses the center without a null check, so this guard has to come before the base
    // call.
    if (m_center && m_model)
        QmlPresenter::componentComplete();
}

void ToolCardPresenter::start()
{
    if (m_model)
        m_rows.setSources(*m_center, *m_model);
    for (auto signal : {&ToolCenter::statesChanged, &ToolCenter::updatesChanged, &ToolCenter::rowStatesChanged,
                        &ToolCenter::selectionChanged})
        connect(m_center, signal, this, &ToolCardPresenter::contentChanged);
    // The setters emit contentChanged too, so a new query or manager refreshes the ids by the same
    // route as a change in the center. The call after this one fills the list the first time, with
    // whatever query and manager were set before the start.
    connect(this, &ToolCardPresenter::contentChanged, this, [this] { m_rows.setRowIDs(rowIDs()); });
    m_rows.setRowIDs(rowIDs());
}

QString ToolCardPresenter::managerName() const
{
    return rawValue(m_manager);
}

void ToolCardPresenter::setManagerName(const QString &raw)
{
    const std::optional<ToolManagerID> manager = fromRawValue<ToolManagerID>(raw);
    // An unknown name is ignored and the card keeps its present manager.
    if (!manager || *manager == m_manager)
        return;
    m_manager = *manager;
    Q_EMIT managerChanged();
    Q_EMIT contentChanged();
}

void ToolCardPresenter::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    Q_EMIT contentChanged();
}

void ToolCardPresenter::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    Q_EMIT isCollapsedChanged();
    Q_EMIT contentChanged();
}

QList<ToolUpdate> ToolCardPresenter::visibleRows() const
{
    return visibleToolUpdates(*m_center, m_manager, m_query);
}

QList<ToolUpdate> ToolCardPresenter::selectableRows() const
{
    QList<ToolUpdate> rows = visibleRows();
    rows.removeIf([this](const ToolUpdate &row) { return !canBeTicked(*m_center, row); });
    return rows;
}

int ToolCardPresenter::pendingCount() const
{
    int count = 0;
    for (const ToolUpdate &row : visibleRows()) {
        // Failed rows still count as pending, updated ones do not: five visible rows with two
        // updated give 3.
        if (m_center->rowStates().value(row.id()).kind != ToolCenter::RowState::Kind::updated)
            ++count;
    }
    return count;
}

QString ToolCardPresenter::displayName() const
{
    return quillmoss::displayName(m_manager);
}

QString ToolCardPresenter::statusText() const
{
    const Kind state = m_center->states().value(m_manager).kind;
    switch (state) {
    case Kind::unchecked:
        return localizedInAppLanguage("checking…");
    case Kind::missing:
        return localizedInAppLanguage("not found");
    case Kind::failed:
        return localizedInAppLanguage("couldn't check");
    case Kind::checking:
        // Only a check with no rows to show reads as checking. When rows are already listed, the
        // text stays with their count while the check runs.
        if (visibleRows().isEmpty())
            return localizedInAppLanguage("checking…");
        break;
    case Kind::off:
    case Kind::ready:
        break;
    }
    const int pending = pendingCount();
    return pending > 0 ? localizedInAppLanguage("%n updates", pending) : localizedInAppLanguage("up to date");
}

QString ToolCardPresenter::accessibleValue() const
{
    return m_collapsed ? localizedInAppLanguage("collapsed") : localizedInAppLanguage("expanded");
}

// Chooses the one part shown under the header. Collapsing wins over every state, and rows that are
// already known stay in view during a new check instead of giving way to the progress line.
ToolCardPresenter::Body ToolCardPresenter::body() const
{
    if (m_collapsed)
        return Body::none;
    const bool rows = !visibleRows().isEmpty();
    switch (m_center->states().value(m_manager).kind) {
    case Kind::off:
        return rows ? Body::rows : Body::everything;
    case Kind::unchecked:
        return Body::progress;
    case Kind::checking:
        return rows ? Body::rows : Body::progress;
    case Kind::failed:
        return Body::failure;
    case Kind::ready:
        // With no rows a ready card has no body, and the status text alone says that it is up to
        // date.
        return rows ? Body::rows : Body::none;
    // A missing manager has no body either; showsInstallHint() reports this state to the view.
    case Kind::missing:
        break;
    }
    return Body::none;
}

ToolCardPresenter::Leading ToolCardPresenter::leading() const
{
    if (m_collapsed)
        return Leading::none;
    if (!selectableRows().isEmpty())
        return Leading::checkbox;
    // Reached when no row can be ticked. An expanded card with a body, such as the progress line,
    // gets the spacer; one without a body gets nothing.
    return hasBody() ? Leading::spacer : Leading::none;
}

bool ToolCardPresenter::showsColumnTitles() const
{
    return !m_collapsed && !visibleRows().isEmpty();
}

bool ToolCardPresenter::showsInstallHint() const
{
    return m_center->states().value(m_manager).kind == Kind::missing;
}

// The collapsed flag plays no part here, so the row model keeps its rows while the card is closed.
QStringList ToolCardPresenter::rowIDs() const
{
    QStringList ids;
    for (const ToolUpdate &row : visibleRows())
        ids.append(row.id());
    return ids;
}

// Also true when no row can be ticked, as the loop then finds none unselected. leading() offers no
// checkbox in that case.
bool ToolCardPresenter::allSelected() const
{
    for (const ToolUpdate &row : selectableRows()) {
        if (!m_center->selection().contains(row.id()))
            return false;
    }
    return true;
}

QString ToolCardPresenter::progressText() const
{
    return localizedInAppLanguage("Checking %1…").arg(displayName());
}

QString ToolCardPresenter::failureText() const
{
    return m_center->states().value(m_manager).failure;
}

QString ToolCardPresenter::everythingText() const
{
    return localizedInAppLanguage("Everything %1 manages is up to date.").arg(displayName());
}

// The view receives the body as a string, so a changed spelling here breaks QML comparisons
// without a compile error. The same holds for leadingName().
QString ToolCardPresenter::bodyName() const
{
    switch (body()) {
    case Body::rows:
        return QStringLiteral("rows");
    case Body::progress:
        return QStringLiteral("progress");
    case Body::failure:
        return QStringLiteral("failure");
    case Body::everything:
        return QStringLiteral("everything");
    case Body::none:
        break;
    }
    return QStringLiteral("none");
}

QString ToolCardPresenter::leadingName() const
{
    switch (leading()) {
    case Leading::checkbox:
        return QStringLiteral("checkbox");
    case Leading::spacer:
        return QStringLiteral("spacer");
    case Leading::none:
        break;
    }
    return QStringLiteral("none");
}

// With one of three tickable rows selected, the first call selects all three and the next clears
// them. It edits a copy of the center's whole selection, so ids outside this card's tickable rows,
// such as those the query hides, stay as they were.
void ToolCardPresenter::toggleAll()
{
    const bool checked = allSelected();
    ToolCenter::Selection selection = m_center->selection();
    for (const ToolUpdate &row : selectableRows()) {
        if (checked)
            selection.remove(row.id());
        else
            selection.insert(row.id());
    }
    m_center->setSelection(selection);
}

void ToolCardPresenter::retry()
{
    // The task captures a guarded pointer to the center and a copy of the manager, not the card,
    // so the card may be destroyed or given another manager without affecting the check.
    QPointer<ToolCenter> center(m_center);
    const ToolManagerID manager = m_manager;
    TaskHandle::start([center, manager](CancelToken) -> QCoro::Task<void> {
        if (center)
            co_await center->check(manager);
    });
}

} // namespace quillmoss
