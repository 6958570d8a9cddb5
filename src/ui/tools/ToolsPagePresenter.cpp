/*
 * Presents the Tools page: its cards, search, check status and update run. Most answers are worked
 * out on each read from the tool center, the app's model, the user defaults and the query; the
 * list models are the exception and are refilled by updateLists(). start() connects every input to
 * the groups of signals it affects, and tell() refills the lists before it emits those groups.
 * Actions write to the center or the defaults, and the page learns of the result through the same
 * connections.
 */
#include "ui/tools/ToolsPagePresenter.h"

#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "records/AppTranslator.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/KeptByCpp.h"
#include "ui/tools/BrokenToolsNoticePresenter.h"
#include "ui/tools/ToolCardOrder.h"
#include "ui/tools/ToolColumnWidths.h"
#include "ui/tools/ToolEnableConfirmation.h"
#include "ui/tools/VisibleToolUpdates.h"

#include <QPointer>

#include <algorithm>

namespace quillmoss {

ToolsPagePresenter::ToolsPagePresenter(QObject *parent)
    : QmlPresenter(parent)
{}

// Starts from here, because componentComplete() is called by QML only for objects it creates
// itself. The foundation may be null on this path; start() and the column widths test for it.
ToolsPagePresenter::ToolsPagePresenter(ToolCenter &center, QuillmossModel &model, UserDefaults &defaults,
                                       Foundation *foundation, Clipboard *clipboard, Clock *clock, QObject *parent)
    : QmlPresenter(parent)
    , m_center(&center)
    , m_model(&model)
    , m_defaults(&defaults)
    , m_foundation(foundation)
    , m_clipboard(clipboard)
    , m_clock(clock)
{
    startNow();
}

void ToolsPagePresenter::componentComplete()
{
    // Completion is withheld while one of these is missing, since the lists and most getters use
    // the center, model and defaults without a null test. The clipboard and clock are not
    // required.
    if (m_center && m_model && m_defaults && m_foundation)
        QmlPresenter::componentComplete();
}

void ToolsPagePresenter::start()
{
    using Told = void (ToolsPagePresenter::*)();
    const Told query = &ToolsPagePresenter::queryChanged, managers = &ToolsPagePresenter::managersChanged,
               check = &ToolsPagePresenter::checkChanged, run = &ToolsPagePresenter::runChanged;
    // What each change of the tool center reaches of the page; the lists follow every one.
    const std::pair<void (ToolCenter::*)(), QList<Told>> reach[] = {
        {&ToolCenter::statesChanged, {managers, run}},
        {&ToolCenter::updatesChanged, {managers, run}},
        {&ToolCenter::rowStatesChanged, {managers, run}},
        {&ToolCenter::lastCheckedChanged, {check}},
        {&ToolCenter::selectionChanged, {run}},
        {&ToolCenter::enabledIDsChanged, {managers}},
        {&ToolCenter::workerChanged, {check, run}},
        {&ToolCenter::brokenToolsChanged, {managers}},
        {&ToolCenter::isRepairingChanged, {run}},
        {&ToolCenter::runTotalChanged, {run}},
        {&ToolCenter::runDoneChanged, {run}},
        {&ToolCenter::isCheckingChanged, {check}},
        {&ToolCenter::checkProgressChanged, {check}},
    };
    // The groups are copied into each lambda because the table is gone once start() returns.
    for (const auto &[input, groups] : reach)
        connect(m_center, input, this, [this, groups = groups] { tell(groups); });
    // The model's busy flag reaches the page through homebrewBusy(), which can disable the update
    // button.
    connect(m_model, &QuillmossModel::isBusyChanged, this, [this, run] { tell({run}); });
    connect(m_defaults, &UserDefaults::changed, this, [this, query, managers, check, run](const QString &key) {
        // Other keys are ignored. A new order or a collapsed card changes only what the managers
        // group covers.
        if (key == QLatin1String(orderKey) || key == QLatin1String(collapsedKey))
            tell({managers});
        // The prompt's list, the stamp's time and every title are written in the app language.
        else if (key == QLatin1String("appLanguage"))
            tell({query, managers, check, run});
    });
    // The second list is a filtered view of the first and holds the managers that are off. The
    // filter compares text, and a false isOn reads as "false", so the list follows m_managers with
    // no refill of its own.
    m_offManagers.setSourceModel(&m_managers);
    m_offManagers.setFilterRole(ToolManagerListModel::IsOnRole);
    m_offManagers.setFilterFixedString(QStringLiteral("false"));
    // The lists are filled once by hand, as nothing has been told yet.
    updateLists();
    m_notice = keptByCpp(new BrokenToolsNoticePresenter(*m_center, *m_model, this));
    m_confirmation = keptByCpp(new ToolEnableConfirmation(*m_center, this));
    // The page's "Turn on" buttons ask; the question answers and clears: both hold one manager.
    connect(this, &ToolsPagePresenter::confirmingChanged, m_confirmation,
            [this] { m_confirmation->setPendingName(confirming()); });
    connect(m_confirmation, &ToolEnableConfirmation::pendingChanged, this,
            [this] { setConfirming(m_confirmation->pendingName()); });
    // Without a foundation there is no translator to follow, and the widths stay at their
    // narrowest.
    if (m_foundation)
        connect(&m_foundation->translator(), &AppTranslator::languageChanged, this, &ToolsPagePresenter::widthsChanged);
}

double ToolsPagePresenter::tagColumnWidth() const
{
    return m_foundation ? ToolColumnWidths::tagColumnWidth(m_foundation->labelWidths(), m_foundation->translator())
                        : ToolColumnWidths::narrowestTagColumn;
}

double ToolsPagePresenter::actionColumnWidth() const
{
    return m_foundation ? ToolColumnWidths::actionColumnWidth(m_foundation->labelWidths(), m_foundation->translator())
                        : ToolColumnWidths::narrowestActionColumn;
}

// The lists go first, so a binding woken by one of the signals finds cards and managers that
// already match the new state.
void ToolsPagePresenter::tell(const QList<void (ToolsPagePresenter::*)()> &groups)
{
    // Every change the page tells may move a card or turn a manager on or off.
    updateLists();
    for (const auto told : groups)
        (this->*told)();
}

void ToolsPagePresenter::updateLists()
{
    // Every manager is listed, on or off, in the order of the enum's table and not in the card
    // order the user chose.
    QList<ToolManagerListModel::Manager> managers;
    for (const auto &[manager, raw] : EnumCases<ToolManagerID>::table)
        managers.append({rawValue(manager), displayName(manager), m_center->enabledIDs().contains(manager)});
    m_managers.setManagers(managers);
    m_cards.setCards(cards());
}

void ToolsPagePresenter::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // The query decides which cards show, and each card carries it too, so the managers group is
    // told along with the query.
    tell({&ToolsPagePresenter::queryChanged, &ToolsPagePresenter::managersChanged});
}

QString ToolsPagePresenter::confirming() const
{
    return m_confirming ? rawValue(*m_confirming) : QString();
}

void ToolsPagePresenter::setConfirming(const QString &raw)
{
    // Text that names no manager gives no value, which clears the question. The test below also
    // ends the exchange with the confirmation: its answer to our signal brings back the manager
    // already held here, and nothing more is emitted.
    const std::optional<ToolManagerID> manager = fromRawValue<ToolManagerID>(raw);
    if (manager == m_confirming)
        return;
    m_confirming = manager;
    Q_EMIT confirmingChanged();
}

QString ToolsPagePresenter::storedOrder() const
{
    return m_defaults->stringValue(QLatin1String(orderKey)).value_or(QString());
}

QString ToolsPagePresenter::storedCollapsed() const
{
    return m_defaults->stringValue(QLatin1String(collapsedKey)).value_or(QString());
}

QList<ToolManagerID> ToolsPagePresenter::cardOrder() const
{
    return ToolCardOrder::cardOrder(storedOrder());
}

// The managers that are on, in card order, whatever the query says. shownCards() narrows this
// further, while moving cards and the search prompt use this full list.
QList<ToolManagerID> ToolsPagePresenter::visibleManagers() const
{
    QList<ToolManagerID> visible = cardOrder();
    visible.removeIf([this](ToolManagerID manager) { return !m_center->enabledIDs().contains(manager); });
    return visible;
}

QSet<QString> ToolsPagePresenter::collapsedCards() const
{
    return ToolCardOrder::collapsed(storedCollapsed());
}

QList<ToolManagerID> ToolsPagePresenter::shownCards() const
{
    QList<ToolManagerID> shown = visibleManagers();
    if (!m_query.isEmpty()) {
        // During a search a manager whose rows all fail to match loses its card; with an empty
        // query a card stays even when it has no rows.
        shown.removeIf(
            [this](ToolManagerID manager) { return visibleToolUpdates(*m_center, manager, m_query).isEmpty(); });
    }
    return shown;
}

QList<ToolUpdate> ToolsPagePresenter::selectedUpdates() const
{
    QList<ToolUpdate> selected;
    // Goes through the pending updates and not the selection, so the result has their order, and a
    // ticked id whose row is no longer pending isn't counted.
    for (const ToolUpdate &row : m_center->pendingUpdates()) {
        if (m_center->selection().contains(row.id()))
            selected.append(row);
    }
    return selected;
}

bool ToolsPagePresenter::anyManagerOn() const
{
    return !m_center->enabledIDs().isEmpty();
}

QString ToolsPagePresenter::subline() const
{
    return anyManagerOn() ? localizedInAppLanguage("Updates here can affect projects that use these tools.")
                          : QString();
}

QList<ToolCardListModel::Card> ToolsPagePresenter::cards() const
{
    // The ends for moving are taken from the visible managers. The shown cards are a subset of
    // these, so inside the loop the list has at least one entry for first() and last().
    const QList<ToolManagerID> visible = visibleManagers();
    const QSet<QString> collapsed = collapsedCards();
    QList<ToolCardListModel::Card> cards;
    for (ToolManagerID manager : shownCards()) {
        const QString raw = rawValue(manager);
        // A search opens every card and stops reordering without touching the stored settings: a
        // card stored as collapsed is open while the query is "git" and collapsed again once it is
        // cleared. Reordering also needs two cards or more.
        cards.append({.id = raw,
                      .query = m_query,
                      .isCollapsed = m_query.isEmpty() && collapsed.contains(raw),
                      .canReorder = visible.size() >= 2 && m_query.isEmpty(),
                      .canMoveUp = visible.first() != manager,
                      .canMoveDown = visible.last() != manager,
                      .colVersion = versionColumnWidth});
    }
    return cards;
}

bool ToolsPagePresenter::showsBrokenNotice() const
{
    return anyManagerOn() && !m_center->brokenTools().isEmpty();
}

bool ToolsPagePresenter::showsNoMatch() const
{
    // Needs a manager that is on, so a page with every manager off isn't taken for a search
    // without matches.
    return anyManagerOn() && !m_query.isEmpty() && shownCards().isEmpty();
}

QString ToolsPagePresenter::noMatchTitle() const
{
    return localizedInAppLanguage("No tool called “%1”.").arg(m_query);
}

QString ToolsPagePresenter::searchPrompt() const
{
    QStringList names;
    for (ToolManagerID manager : visibleManagers())
        names.append(displayName(manager));
    return localizedInAppLanguage("Search %1 tools…").arg(m_model->appLocale().createSeparatedList(names));
}

QString ToolsPagePresenter::lastReadText() const
{
    const std::optional<QDateTime> &checked = m_center->lastChecked();
    if (!checked)
        return localizedInAppLanguage("Not checked yet");
    // Only the time of day is shown, in the user's time zone and the app language's short format.
    const QString time = m_model->appLocale().toString(checked->toLocalTime().time(), QLocale::ShortFormat);
    return localizedInAppLanguage("Last read %1").arg(time);
}

bool ToolsPagePresenter::checkEnabled() const
{
    // A check can't be started while the center has a worker, whatever that worker is doing.
    return !m_center->worker();
}

bool ToolsPagePresenter::checking() const
{
    return m_center->isChecking();
}

QVariant ToolsPagePresenter::checkProgress() const
{
    const ToolCenter::OptionalProgress progress = m_center->checkProgress();
    // No progress becomes an invalid QVariant, which QML sees as undefined, so it can be told
    // apart from a progress of 0.
    return progress ? QVariant(*progress) : QVariant();
}

bool ToolsPagePresenter::homebrewBusy() const
{
    if (!m_model->isBusy())
        return false;
    // One Homebrew row in the selection is enough to hold the whole selection back; a selection
    // without any can still be updated while the model is busy.
    const QList<ToolUpdate> selected = selectedUpdates();
    return std::any_of(selected.cbegin(), selected.cend(),
                       [](const ToolUpdate &row) { return row.manager == ToolManagerID::homebrew; });
}

bool ToolsPagePresenter::showsUpdateButton() const
{
    // The button is hidden only while a worker that isn't repairing runs and nothing is selected.
    // Rows ticked during a run bring it back so they can be added.
    return !m_center->worker() || m_center->isRepairing() || !selectedUpdates().isEmpty();
}

QString ToolsPagePresenter::updateTitle() const
{
    const qsizetype count = selectedUpdates().size();
    // Three ticked rows give "Update 3"; with none the number is left out.
    return count == 0 ? localizedInAppLanguage("Update") : localizedInAppLanguage("Update %1").arg(count);
}

bool ToolsPagePresenter::updateEnabled() const
{
    return !selectedUpdates().isEmpty() && !homebrewBusy() && !m_center->isRepairing();
}

QString ToolsPagePresenter::progressTitle() const
{
    const int total = m_center->runTotal();
    if (total == 1)
        return localizedInAppLanguage("Updating");
    // Counts the tool being worked on, not those finished: with 0 of 3 done it reads "Updating 1
    // of 3". After the last one, 3 + 1 is capped to 3.
    return localizedInAppLanguage("Updating %1 of %2").arg(std::min(m_center->runDone() + 1, total)).arg(total);
}

double ToolsPagePresenter::progress() const
{
    const int total = m_center->runTotal();
    // One of four done gives 0.25. A total of 0 gives 0 and avoids a division by zero.
    return total > 0 ? double(m_center->runDone()) / total : 0;
}

void ToolsPagePresenter::toggleCollapsed(const QString &manager)
{
    // Only the setting is written. The cards follow when the defaults report the changed key,
    // which start() listens for.
    if (const std::optional<ToolManagerID> id = fromRawValue<ToolManagerID>(manager))
        m_defaults->setString(QLatin1String(collapsedKey), ToolCardOrder::toggledCollapsed(storedCollapsed(), *id));
}

void ToolsPagePresenter::move(const QString &manager, int offset)
{
    const std::optional<ToolManagerID> id = fromRawValue<ToolManagerID>(manager);
    if (!id)
        return;
    // The move is worked out against the visible managers but applied to the stored order. When it
    // yields no new order, nothing is written and the page isn't told.
    if (const std::optional<QString> order = ToolCardOrder::moved(storedOrder(), visibleManagers(), *id, offset))
        m_defaults->setString(QLatin1String(orderKey), *order);
}

void ToolsPagePresenter::appeared()
{
    // The pointer turns null if the center is destroyed, so the task tests it before its first
    // use.
    QPointer<ToolCenter> center(m_center);
    TaskHandle::start([center](CancelToken) -> QCoro::Task<void> {
        if (center)
            co_await center->checkIfStale(staleAfter);
    });
}

// Asks for a check whatever the age of the last one, unlike appeared(), which passes a limit.
void ToolsPagePresenter::refresh()
{
    QPointer<ToolCenter> center(m_center);
    TaskHandle::start([center](CancelToken) -> QCoro::Task<void> {
        if (center)
            co_await center->refresh();
    });
}

void ToolsPagePresenter::update()
{
    // Tested again at the moment of the call, so an empty selection, a busy Homebrew or a running
    // repair queues nothing.
    if (updateEnabled())
        m_center->enqueue(selectedUpdates());
}

} // namespace quillmoss
