#include "core/Clock.h"
#include "core/Timestamp.h"
#include "history/HistoryStore.h"
#include "tools/ToolCenter.h"
#include "tools/ToolsLog.h"

#include <QPointer>
#include <QUuid>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace quillmoss {

namespace {

bool isWaitingOrDone(ToolCenter::RowState::Kind kind)
{
    using Kind = ToolCenter::RowState::Kind;
    return kind == Kind::queued || kind == Kind::updating || kind == Kind::updated;
}

} // namespace

void ToolCenter::enqueue(const Rows &rows)
{
    if (m_isRepairing)
        return;
    // Judged by the states as they are now, so a row given twice is queued twice.
    Rows kept;
    for (const ToolUpdate &row : rows) {
        if (!isWaitingOrDone(m_rowStates.value(row.id()).kind))
            kept.append(row);
    }
    if (kept.isEmpty())
        return;

    for (const ToolUpdate &row : std::as_const(kept))
        setRowState(row.id(), {RowState::Kind::queued});
    Selection selection = m_selection;
    for (const ToolUpdate &row : std::as_const(kept))
        selection.remove(row.id());
    setSelection(selection);
    setQueue(m_queue + kept);
    // A running worker takes the rows in its own run, whose count grows.
    const bool running = bool(m_worker);
    if (!running) {
        setRunTotal(0);
        setRunDone(0);
    }
    setRunTotal(m_runTotal + int(kept.size()));
    if (!running)
        startWorker([](ToolCenter &center) { return center.runQueue(); });
}

void ToolCenter::cancelQueued(const QString &id)
{
    if (m_rowStates.value(id).kind != RowState::Kind::queued)
        return;
    Rows queue = m_queue;
    queue.removeIf([&id](const ToolUpdate &row) { return row.id() == id; });
    setQueue(queue);
    RowStates states = m_rowStates;
    states.remove(id);
    setRowStates(states);
    setRunTotal(std::max(m_runDone, m_runTotal - 1));
}

void ToolCenter::startWorker(std::function<QCoro::Task<void>(ToolCenter &)> body)
{
    QPointer<ToolCenter> self(this);
    setWorker(TaskHandle::start([self, body = std::move(body)](CancelToken) -> QCoro::Task<void> {
        // Like a task of its own, the worker begins once its starter is done: `worker` holds
        // it before it can end and clear the field.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (self)
            co_await body(*self);
    }));
}

QCoro::Task<void> ToolCenter::runQueue()
{
    // The center goes when the program quits, also during a run: from then on the worker
    // touches nothing of it.
    const QPointer<ToolCenter> self(this);
    const RunContext context = runContext();
    bool formulaTookPart = false;
    for (;;) {
        while (!m_queue.isEmpty()) {
            Rows queue = m_queue;
            const ToolUpdate update = queue.takeFirst();
            setQueue(queue);
            setRowState(update.id(), {RowState::Kind::updating});
            qCInfo(lcTools).noquote()
                << QStringLiteral("Updating %1 %2 → %3").arg(update.id(), update.installed, update.latest);

            RunContext runs = context;
            ToolUpdate running = update;
            const std::optional<QString> failure = co_await runUpdate(std::move(runs), std::move(running));
            if (!self)
                co_return;
            // A failed formula may have left others half upgraded too.
            if (update.manager == ToolManagerID::homebrew && !update.cask)
                formulaTookPart = true;
            if (failure) {
                qCCritical(lcTools).noquote()
                    << QStringLiteral("Tool update failed for %1: %2").arg(update.id(), *failure);
                setRowState(update.id(), RowState::failed(*failure));
            } else {
                setRowState(update.id(), {RowState::Kind::updated});
            }
            recordUpdate(update, failure);
            setRunDone(m_runDone + 1);
        }
        if (!formulaTookPart)
            break;
        formulaTookPart = false;
        RunContext runs = context;
        const std::optional<QStringList> broken = co_await findBrokenTools(std::move(runs));
        if (!self)
            co_return;
        if (broken)
            setBrokenTools(*broken);
        // Tools handed in while the test ran found this worker still in its field, so no other
        // takes them: the run goes on with them.
    }
    setWorker({});
    scheduleClearUpdatedRows();
}

void ToolCenter::setRowState(const QString &id, const RowState &state)
{
    RowStates states = m_rowStates;
    states.insert(id, state);
    setRowStates(states);
}

void ToolCenter::recordUpdate(const ToolUpdate &update, const std::optional<QString> &failure)
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = Timestamp::fromDateTime(m_clock.now());
    entry.kind = HistoryEntry::Kind::tool;
    entry.itemID = update.id();
    entry.name = update.name;
    // The versions as listed when the row was queued; a failure still names where it was going.
    entry.from = update.installed;
    entry.to = update.latest;
    entry.source = update.cask ? QStringLiteral("Homebrew Cask") : displayName(update.manager);
    entry.trigger = HistoryEntry::Trigger::you;
    if (failure)
        entry.outcome = {HistoryEntry::Outcome::Failed{*failure}};
    else
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
    m_history.record(std::move(entry));
}

void ToolCenter::scheduleClearUpdatedRows()
{
    // Holds the center weakly; the clock outlives every center.
    TaskHandle::start([self = QPointer<ToolCenter>(this), clock = &m_clock](CancelToken) -> QCoro::Task<void> {
        co_await clock->sleepFor(updatedRowsShown);
        if (self)
            self->clearUpdatedRows();
    });
}

void ToolCenter::clearUpdatedRows()
{
    Selection updated;
    for (auto entry = m_rowStates.cbegin(); entry != m_rowStates.cend(); ++entry) {
        if (entry.value().kind == RowState::Kind::updated)
            updated.insert(entry.key());
    }
    if (updated.isEmpty())
        return;
    Updates updates = m_updates;
    for (Rows &rows : updates)
        rows.removeIf([&updated](const ToolUpdate &row) { return updated.contains(row.id()); });
    RowStates states = m_rowStates;
    states.removeIf([&updated](const RowStates::iterator &entry) { return updated.contains(entry.key()); });
    setUpdates(updates);
    setRowStates(states);
}

} // namespace quillmoss
