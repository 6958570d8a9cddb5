#include "tools/ToolCenter.h"

#include "core/Clock.h"
#include "core/RawEnum.h"
#include "platform/SettingForms.h"
#include "platform/UserDefaults.h"

#include <QMetaObject>

#include <algorithm>

namespace quillmoss {

ToolCenter::ToolCenter(ToolShell &shell, UserDefaults &defaults, Clock &clock, HistoryStore &history, SystemPaths paths,
                       ToolTimeouts timeouts, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_history(history)
    , m_paths(std::move(paths))
    , m_timeouts(timeouts)
{
    // Names that are no manager are skipped here and vanish at the next save.
    for (const QString &name : SettingForms::idSet(m_defaults, QString::fromLatin1(enabledKey))) {
        if (const std::optional<ToolManagerID> manager = fromRawValue<ToolManagerID>(name))
            m_enabledIDs.insert(*manager);
    }
    for (const ToolManagerID manager : allCases<ToolManagerID>()) {
        m_states.insert(manager,
                        {m_enabledIDs.contains(manager) ? ManagerState::Kind::unchecked : ManagerState::Kind::off});
    }

    connect(this, &ToolCenter::statesChanged, this, &ToolCenter::isCheckingChanged);
    connect(this, &ToolCenter::checkStepsChanged, this, &ToolCenter::checkProgressChanged);
    for (auto input : {&ToolCenter::enabledIDsChanged, &ToolCenter::updatesChanged, &ToolCenter::rowStatesChanged})
        connect(this, input, this, &ToolCenter::pendingUpdatesChanged);
}

void ToolCenter::setEnabledIDs(const ManagerSet &value)
{
    const bool changed = m_enabledIDs != value;
    m_enabledIDs = value;
    saveEnabled();
    if (changed)
        Q_EMIT enabledIDsChanged();
}

void ToolCenter::saveEnabled()
{
    QStringList names;
    for (const ToolManagerID manager : std::as_const(m_enabledIDs))
        names.append(rawValue(manager));
    names.sort();
    PropertyValue::Array array;
    for (const QString &name : std::as_const(names))
        array.append(PropertyValue(name));
    m_defaults.setArray(QString::fromLatin1(enabledKey), array);
}

void ToolCenter::disable(ToolManagerID manager)
{
    m_enabledIDs.remove(manager);
    saveEnabled();
    m_states[manager] = {ManagerState::Kind::off};
    Selection ids;
    for (const ToolUpdate &row : m_updates.value(manager))
        ids.insert(row.id());
    m_updates.remove(manager);
    m_selection.subtract(ids);
    m_queue.removeIf([manager](const ToolUpdate &row) { return row.manager == manager; });

    Q_EMIT enabledIDsChanged();
    Q_EMIT statesChanged();
    Q_EMIT updatesChanged();
    Q_EMIT selectionChanged();
    Q_EMIT queueChanged();
}

void ToolCenter::enable(ToolManagerID manager)
{
    m_enabledIDs.insert(manager);
    saveEnabled();
    m_states[manager] = {ManagerState::Kind::unchecked};
    Q_EMIT enabledIDsChanged();
    Q_EMIT statesChanged();
    // The check is a task of its own that starts once the caller is done, so the caller still
    // sees the manager unchecked. A dropped task runs to its end.
    QMetaObject::invokeMethod(
        this, [this, manager] { (void)check(manager); }, Qt::QueuedConnection);
}

ToolCenter::Rows ToolCenter::pendingUpdates() const
{
    Rows rows;
    for (const ToolManagerID manager : allCases<ToolManagerID>()) {
        if (!m_enabledIDs.contains(manager))
            continue;
        for (const ToolUpdate &row : m_updates.value(manager)) {
            if (m_rowStates.value(row.id()).kind != RowState::Kind::updated)
                rows.append(row);
        }
    }
    return rows;
}

bool ToolCenter::isChecking() const
{
    return std::any_of(m_states.cbegin(), m_states.cend(),
                       [](const ManagerState &state) { return state.kind == ManagerState::Kind::checking; });
}

ToolCenter::OptionalProgress ToolCenter::checkProgress() const
{
    int done = 0;
    int total = 0;
    for (const StepCount &steps : m_checkSteps) {
        done += steps.done;
        total += steps.total;
    }
    if (total < 1)
        return std::nullopt;
    return double(done) / double(total);
}

void ToolCenter::advanceCheck(ToolManagerID manager)
{
    const auto found = m_checkSteps.constFind(manager);
    if (found == m_checkSteps.cend())
        return;
    Steps steps = m_checkSteps;
    steps[manager].done = std::min(found->total, found->done + 1);
    setCheckSteps(steps);
}

int ToolCenter::currentYear() const
{
    return m_clock.now().toLocalTime().date().year();
}

ToolCenter::RunContext ToolCenter::runContext() const
{
    return {&m_shell, m_paths, m_timeouts};
}

const ToolShell::Environment &ToolCenter::brewEnvironment()
{
    static const ToolShell::Environment environment{
        {QStringLiteral("HOMEBREW_NO_AUTO_UPDATE"), QStringLiteral("1")},
        {QStringLiteral("HOMEBREW_NO_ENV_HINTS"), QStringLiteral("1")},
        {QStringLiteral("HOMEBREW_NO_ANALYTICS_MESSAGE"), QStringLiteral("1")},
    };
    return environment;
}

} // namespace quillmoss
