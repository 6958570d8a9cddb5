#include "core/Clock.h"
#include "core/RawEnum.h"
#include "tools/ToolCenter.h"

#include <QPointer>

#include <vector>

namespace quillmoss {

namespace {

int stepsOf(ToolManagerID manager)
{
    // Homebrew: outdated formulae read, installed formulae listed, then read, casks done.
    // The others: program found, listing read.
    return manager == ToolManagerID::homebrew ? 4 : 2;
}

} // namespace

QCoro::Task<void> ToolCenter::refresh()
{
    // Tasks start at once, so every manager's check runs alongside the others.
    std::vector<QCoro::Task<void>> checks;
    for (const ToolManagerID manager : allCases<ToolManagerID>()) {
        if (m_enabledIDs.contains(manager))
            checks.push_back(check(manager));
    }
    const QPointer<ToolCenter> self(this);
    for (QCoro::Task<void> &running : checks)
        co_await running;
    if (self)
        setLastChecked(m_clock.now());
}

QCoro::Task<void> ToolCenter::check(ToolManagerID manager)
{
    if (!m_enabledIDs.contains(manager) || m_states.value(manager).kind == ManagerState::Kind::checking)
        co_return;
    // A check that starts while none runs begins a new batch, whose progress starts from
    // nothing; one that starts during a batch joins it.
    if (!isChecking())
        setCheckSteps({});
    States states = m_states;
    states[manager] = {ManagerState::Kind::checking};
    setStates(states);
    Steps steps = m_checkSteps;
    steps[manager] = {0, stepsOf(manager)};
    setCheckSteps(steps);

    // Nobody holds a check's task (enable drops it), so it may resume after the center is gone,
    // freed at the program's end or a test's while a lister still waits for a tool.
    const QPointer<ToolCenter> self(this);
    const CheckResult result = co_await listerOf(manager);
    if (self)
        land(manager, result);
}

QCoro::Task<ToolCenter::CheckResult> ToolCenter::listerOf(ToolManagerID manager)
{
    switch (manager) {
    case ToolManagerID::homebrew:
        return listHomebrew();
    case ToolManagerID::npm:
        return listNpm();
    case ToolManagerID::pnpm:
        return listPnpm();
    case ToolManagerID::uv:
        break;
    }
    return listUv();
}

void ToolCenter::land(ToolManagerID manager, const CheckResult &result)
{
    // Every field is set before any signal goes out, so no observer sees half an answer.
    Steps steps = m_checkSteps;
    if (steps.contains(manager))
        steps[manager].done = steps[manager].total;
    if (!m_enabledIDs.contains(manager)) {
        // Turned off while its lister ran: only the progress hears of the answer.
        setCheckSteps(steps);
        return;
    }

    States states = m_states;
    Updates updates = m_updates;
    RowStates rowStates = m_rowStates;
    Selection selection = m_selection;
    if (!result.rows && result.failure) {
        // The rows of the last good check stay listed.
        states[manager] = ManagerState::failed(*result.failure);
    } else if (!result.rows) {
        states[manager] = {ManagerState::Kind::missing};
        updates[manager] = {};
    } else {
        const QString prefix = rawValue(manager) + u':';
        Selection ids;
        for (const ToolUpdate &row : *result.rows)
            ids.insert(row.id());
        rowStates.removeIf([&](const RowStates::iterator &entry) {
            return entry.key().startsWith(prefix) && !ids.contains(entry.key());
        });
        // Rows without a warning are ticked after every good check, also when the user had
        // unticked them; rows with one never are.
        selection.removeIf([&](const QString &id) { return id.startsWith(prefix); });
        for (const ToolUpdate &row : *result.rows) {
            if (!row.risk)
                selection.insert(row.id());
        }
        updates[manager] = *result.rows;
        states[manager] = {ManagerState::Kind::ready};
    }

    const OptionalDate now = m_clock.now();
    const bool stepsDiffer = steps != m_checkSteps;
    const bool statesDiffer = states != m_states;
    const bool updatesDiffer = updates != m_updates;
    const bool rowStatesDiffer = rowStates != m_rowStates;
    const bool selectionDiffers = selection != m_selection;
    const bool dateDiffers = now != m_lastChecked;
    m_checkSteps = std::move(steps);
    m_states = std::move(states);
    m_updates = std::move(updates);
    m_rowStates = std::move(rowStates);
    m_selection = std::move(selection);
    m_lastChecked = now;
    if (stepsDiffer)
        Q_EMIT checkStepsChanged();
    if (statesDiffer)
        Q_EMIT statesChanged();
    if (updatesDiffer)
        Q_EMIT updatesChanged();
    if (rowStatesDiffer)
        Q_EMIT rowStatesChanged();
    if (selectionDiffers)
        Q_EMIT selectionChanged();
    if (dateDiffers)
        Q_EMIT lastCheckedChanged();
}

QCoro::Task<void> ToolCenter::checkIfStale(std::chrono::seconds maxAge)
{
    if (m_enabledIDs.isEmpty() || isChecking() || m_worker)
        co_return;
    if (m_lastChecked) {
        const double age = double(m_lastChecked->msecsTo(m_clock.now())) / 1000.0;
        if (double(maxAge.count()) > age)
            co_return;
    }
    co_await refresh();
}

} // namespace quillmoss
