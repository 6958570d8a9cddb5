#include "queue/UpdateQueue.h"

#include "core/Log.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "platform/UrlOpener.h"
#include "queue/QueueLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <coroutine>

namespace quillmoss {

namespace {

// A job of an app whose download size is unknown counts as this many bytes in the progress.
constexpr qint64 unknownDownloadSize = 60000000;

// Resumes the awaiting coroutine on a later turn of the main event loop, so a caller that starts
// a task finishes what it was doing before the task runs.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    // Without an event loop to come back on, it goes on at once rather than never.
    bool await_suspend(std::coroutine_handle<> waiting) const
    {
        QCoreApplication *const app = QCoreApplication::instance();
        return app
               && QMetaObject::invokeMethod(
                   app, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

bool mayEnqueue(const QuillmossModel &model, const AppRecord &record, const QStringList &taken)
{
    const QString &id = record.id();
    const bool takesOverCopy = record.update && record.update->takesOverCopy.value_or(false);
    // Only the user's leave lets Homebrew replace a copy it did not install.
    if ((!record.canUpdateInApp() || takesOverCopy) && !model.takeOverIDs().contains(id))
        return false;
    const bool queued =
        std::any_of(model.jobs().cbegin(), model.jobs().cend(), [&](const UpdateJob &job) { return job.id == id; });
    return !queued && !taken.contains(id) && !model.updatedIDs().contains(id) && !model.failed().hasEntry(id)
           && !(model.restoringData() && model.dataBusyIDs().contains(id));
}

} // namespace

void UpdateQueue::setDesktop(Desktop desktop)
{
    m_desktop.emplace(desktop);
}

void UpdateQueue::setAskpassPrompt(AskpassSession::Prompt prompt)
{
    m_askpassPrompt = std::move(prompt);
}

void UpdateQueue::openUrl(const QUrl &url)
{
    if (!m_desktop) {
        qCWarning(lcQueue).noquote() << QStringLiteral("Cannot open %1: no desktop to open it on").arg(loggedUrl(url));
        return;
    }
    TaskHandle::start([urls = &m_desktop->urls, url](CancelToken) -> QCoro::Task<void> {
        QUrl link = url;
        co_await urls->open(std::move(link));
    });
}

void UpdateQueue::enqueue(const QList<AppRecord> &records, HistoryEntry::Trigger trigger, std::optional<bool> attended)
{
    if (m_model.rollbackJob())
        return;
    QList<AppRecord> taken;
    QStringList ids;
    for (const AppRecord &record : records) {
        if (mayEnqueue(m_model, record, ids)) {
            taken.append(record);
            ids.append(record.id());
        }
    }
    if (taken.isEmpty())
        return;

    // Only jobs the user watches may stop to ask for the administrator password.
    const bool watched = attended.value_or(trigger == HistoryEntry::Trigger::you);
    QuillmossModel::TriggerMap triggers = m_model.triggers();
    IdSet attendedIDs = m_model.attendedIDs();
    for (const QString &id : std::as_const(ids)) {
        triggers.insert(id, trigger);
        if (watched)
            attendedIDs.insert(id);
        else
            attendedIDs.remove(id);
    }
    m_model.setTriggers(triggers);
    m_model.setAttendedIDs(attendedIDs);

    qCInfo(lcQueue).noquote()
        << QStringLiteral("Enqueuing %1 update(s): %2").arg(taken.size()).arg(ids.join(QStringLiteral(", ")));
    QuillmossModel::Jobs jobs = m_model.jobs();
    for (const AppRecord &record : std::as_const(taken)) {
        const qint64 size =
            record.update && record.update->downloadSize ? *record.update->downloadSize : unknownDownloadSize;
        jobs.append(UpdateJob{record.id(), m_model.displayName(record.app), size, 0, LoaderCellState::queued});
    }
    m_model.setJobs(jobs);
    startInstalls();
}

void UpdateQueue::startInstalls()
{
    // A run whose task ended without clearing its handle no longer takes the queue.
    const TaskHandle &running = m_model.installTask();
    if ((running && !running.isFinished()) || m_model.installsPaused())
        return;

    QPointer<UpdateQueue> self(this);
    auto session = std::make_shared<AskpassSession>(
        [self](QString appName, bool retry, CancelToken cancel) -> QCoro::Task<SecretPointer> {
            if (!self)
                co_return SecretPointer();
            co_return co_await self->askpassPrompt(std::move(appName), retry, std::move(cancel));
        });
    m_model.setAskpassSession(session);
    TaskHandle run = TaskHandle::start([self, session](CancelToken) -> QCoro::Task<void> {
        // The caller (an enqueue, say) completes before any job starts, and the run finds its
        // own task in the model.
        co_await NextTurn{};
        std::shared_ptr<AskpassSession> own = session;
        if (self)
            co_await self->drainQueue(std::move(own));
        else
            own->end();
    });
    m_model.setInstallTask(run);
}

QCoro::Task<SecretPointer> UpdateQueue::askpassPrompt(QString appName, bool retry, CancelToken cancel)
{
    if (!m_askpassPrompt)
        co_return SecretPointer();
    // A copy: the prompt may be replaced while it is shown.
    const AskpassSession::Prompt prompt = m_askpassPrompt;
    co_return co_await prompt(std::move(appName), retry, std::move(cancel));
}

} // namespace quillmoss
