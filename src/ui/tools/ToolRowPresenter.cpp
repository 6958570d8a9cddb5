/*
 * Turns one listed update, and what the tool center holds under its id, into the texts and flags a
 * tool row shows. Only the item is kept here: each getter reads the row state, selection or busy
 * flag afresh. Signals from the center and the app's model are passed on as this object's own,
 * which makes bindings read again. The actions change nothing here but go to the center, whose
 * signals bring the result back.
 */
#include "ui/tools/ToolRowPresenter.h"

#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "tools/ToolCenter.h"
#include "tools/ToolFailureText.h"

namespace quillmoss {

namespace {

using RowKind = ToolCenter::RowState::Kind;

} // namespace

ToolRowPresenter::ToolRowPresenter(ToolCenter &center, const QuillmossModel &model, ToolUpdate item, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_model(model)
    , m_item(std::move(item))
{
    // The center's signals name no row, so a change to one row makes every row's presenter tell
    // its views to read again.
    connect(&m_center, &ToolCenter::rowStatesChanged, this, &ToolRowPresenter::rowStateChanged);
    connect(&m_center, &ToolCenter::selectionChanged, this, &ToolRowPresenter::selectedChanged);
    connect(&m_model, &QuillmossModel::isBusyChanged, this, &ToolRowPresenter::actionEnabledChanged);
}

void ToolRowPresenter::setItem(const ToolUpdate &item)
{
    if (item == m_item)
        return;
    m_item = item;
    Q_EMIT itemChanged();
    // The other groups depend on the item too: the second line and command are built from it, the
    // box is looked up by its id, and the action is held back by its manager. Telling only
    // itemChanged would leave those bindings stale.
    Q_EMIT rowStateChanged();
    Q_EMIT selectedChanged();
    Q_EMIT actionEnabledChanged();
}

bool ToolRowPresenter::selectable() const
{
    // A row that is queued, updating or updated can't be ticked; after a failure it can be again.
    const RowKind state = m_center.rowStates().value(rowID()).kind;
    return state == RowKind::idle || state == RowKind::failed;
}

bool ToolRowPresenter::selected() const
{
    return m_center.selection().contains(rowID());
}

bool ToolRowPresenter::secondLineIsFailure() const
{
    return m_center.rowStates().value(rowID()).kind == RowKind::failed;
}

QString ToolRowPresenter::secondLine() const
{
    // The first that applies wins: a failure hides the formulas that need the tool, and those hide
    // the cask label and summary.
    if (secondLineIsFailure())
        return m_center.rowStates().value(rowID()).failure;
    if (!m_item.neededBy.isEmpty())
        return localizedInAppLanguage("Needed by %1").arg(m_model.appLocale().createSeparatedList(m_item.neededBy));
    if (m_item.cask) {
        const QString cask = localizedInAppLanguage("Homebrew Cask");
        // A cask with the summary "Text editor" reads "Homebrew Cask · Text editor"; without a
        // summary the label stands alone.
        return m_item.summary ? cask + QStringLiteral(" · ") + *m_item.summary : cask;
    }
    return m_item.summary.value_or(QString());
}

QString ToolRowPresenter::command() const
{
    if (!secondLineIsFailure())
        return {};
    // The item and the failure's text together decide whether there is a command to offer; no
    // value becomes "".
    return npmAdminCommand(m_item, m_center.rowStates().value(rowID()).failure).value_or(QString());
}

ToolRowPresenter::ActionCase ToolRowPresenter::actionCase() const
{
    switch (m_center.rowStates().value(rowID()).kind) {
    case RowKind::queued:
        return ActionCase::queued;
    case RowKind::updating:
    case RowKind::updated:
        return ActionCase::status;
    case RowKind::failed:
        return ActionCase::tryAgain;
    case RowKind::idle:
        break;
    }
    return ActionCase::update;
}

QString ToolRowPresenter::actionCaseName() const
{
    switch (actionCase()) {
    case ActionCase::queued:
        return QStringLiteral("queued");
    case ActionCase::status:
        return QStringLiteral("status");
    case ActionCase::tryAgain:
        return QStringLiteral("tryAgain");
    case ActionCase::update:
        break;
    }
    return QStringLiteral("update");
}

QString ToolRowPresenter::statusState() const
{
    switch (m_center.rowStates().value(rowID()).kind) {
    case RowKind::queued:
        return QStringLiteral("queued");
    case RowKind::updating:
        return QStringLiteral("updating");
    case RowKind::updated:
        return QStringLiteral("updated");
    default:
        return {};
    }
}

bool ToolRowPresenter::actionEnabled() const
{
    // Only Homebrew's rows wait for the app's own updates; rows of other managers stay enabled
    // while the model is busy.
    return !(m_item.manager == ToolManagerID::homebrew && m_model.isBusy());
}

QString ToolRowPresenter::riskTitle() const
{
    if (!m_item.risk)
        return {};
    switch (*m_item.risk) {
    case ToolRisk::major:
        return localizedInAppLanguage("Major");
    case ToolRisk::service:
        return localizedInAppLanguage("Service");
    case ToolRisk::dependency:
        return localizedInAppLanguage("Dependency");
    }
    return {};
}

QString ToolRowPresenter::riskHelp() const
{
    if (!m_item.risk)
        return {};
    switch (*m_item.risk) {
    case ToolRisk::major:
        return localizedInAppLanguage("A new major version. How it behaves may change.");
    case ToolRisk::service:
        return localizedInAppLanguage(
            "Runs in the background. Updating it can affect data or anything connected to it.");
    case ToolRisk::dependency:
        return localizedInAppLanguage(
            "Installed by Homebrew for another formula. Updating it can affect the tools that use it.");
    }
    return {};
}

void ToolRowPresenter::toggle()
{
    // Works on a copy and hands the whole set back, so the center sees one change. remove() tells
    // whether the id was there: a ticked row is now unticked, and one that wasn't is added.
    ToolCenter::Selection selection = m_center.selection();
    if (!selection.remove(rowID()))
        selection.insert(rowID());
    m_center.setSelection(selection);
}

void ToolRowPresenter::enqueue()
{
    // Tested again here because the call can come from elsewhere than an enabled button.
    if (actionEnabled())
        m_center.enqueue({m_item});
}

void ToolRowPresenter::cancel()
{
    m_center.cancelQueued(rowID());
}

} // namespace quillmoss
