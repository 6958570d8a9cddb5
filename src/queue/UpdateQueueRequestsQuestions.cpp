#include "queue/UpdateQueue.h"

#include "download/SparkleInstallRunningApps.h"
#include "model/QuillmossModel.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

const QString nowChoice = QStringLiteral("now");
const QString laterChoice = QStringLiteral("later");

} // namespace

bool UpdateQueue::isInFrontOfUser(const AppRecord &record) const
{
    // Without a way to look at the windows, quitting an app could lose work the user sees.
    if (!m_desktop)
        return true;
    return SparkleInstall::hasVisibleWindow(record.app.path, m_desktop->runningApps, m_desktop->windows);
}

void UpdateQueue::requestUpdates(const QList<AppRecord> &records)
{
    QList<AppRecord> now;
    QList<AppRecord> ask;
    for (const AppRecord &record : records) {
        if (!m_model.askBeforeQuitting() || !isInFrontOfUser(record)) {
            now.append(record);
            continue;
        }
        const QString choice = m_model.quitChoices().value(record.id());
        if (choice == nowChoice)
            now.append(record);
        else if (choice == laterChoice)
            deferUntilQuit(record);
        else
            ask.append(record);
    }
    if (!now.isEmpty())
        enqueue(now, HistoryEntry::Trigger::you);
    if (!ask.isEmpty())
        m_model.setQuitQuestion(ask);
}

void UpdateQueue::deferUntilQuit(const AppRecord &record)
{
    IdSet onQuit = m_model.installOnQuitIDs();
    onQuit.insert(record.id());
    m_model.setInstallOnQuitIDs(onQuit);
    m_model.showCompletionNotice(QCoreApplication::translate("Quillmoss", "%1 updates as soon as you quit it.")
                                     .arg(m_model.displayName(record.app)),
                                 {});
}

void UpdateQueue::answerQuitQuestion(QuitAnswer answer, bool remember)
{
    const QuillmossModel::Records apps = m_model.quitQuestion();
    m_model.setQuitQuestion({});
    if (answer == QuitAnswer::cancel) {
        // Backing out of the update also takes back leave for Homebrew to take these apps over.
        IdSet takeOver = m_model.takeOverIDs();
        for (const AppRecord &record : apps)
            takeOver.remove(record.id());
        m_model.setTakeOverIDs(takeOver);
        return;
    }
    if (remember) {
        TextMap choices = m_model.quitChoices();
        for (const AppRecord &record : apps)
            choices.insert(record.id(), answer == QuitAnswer::now ? nowChoice : laterChoice);
        m_model.setQuitChoices(choices);
    }
    if (answer == QuitAnswer::later) {
        for (const AppRecord &record : apps)
            deferUntilQuit(record);
        return;
    }
    // The job quits the open app and opens it again around the install.
    enqueue(apps, HistoryEntry::Trigger::you);
}

void UpdateQueue::answerTakeOver(bool accept)
{
    const QuillmossModel::OptionalRecord question = m_model.takeOverQuestion();
    if (!question)
        return;
    m_model.setTakeOverQuestion(std::nullopt);
    if (!accept)
        return;
    // The scan may have moved on while the question stood: only a take-over still on offer counts.
    const auto current = m_model.recordsByID().constFind(question->id());
    if (current == m_model.recordsByID().constEnd() || !current->canUpdateInApp() || !current->update
        || !current->update->takesOverCopy.value_or(false))
        return;
    const AppRecord record = *current;
    IdSet takeOver = m_model.takeOverIDs();
    takeOver.insert(record.id());
    m_model.setTakeOverIDs(takeOver);
    requestUpdates({record});
}

} // namespace quillmoss
