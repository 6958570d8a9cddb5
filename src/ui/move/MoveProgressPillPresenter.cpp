/*
 * Turns the progress of an import into one line of text and brings the import sheet back on
 * request. It stores no progress of its own: each getter asks the move centre, and start() passes
 * the centre's signals on as textChanged and outcomeChanged so that views read again. The move
 * centre must therefore be set before start() runs.
 */
#include "ui/move/MoveProgressPillPresenter.h"

#include "move/MoveCenter.h"
#include "records/AppLanguage.h"

namespace quillmoss {

MoveProgressPillPresenter::MoveProgressPillPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

MoveProgressPillPresenter::MoveProgressPillPresenter(MoveCenter &move, std::function<void()> showSheet, QObject *parent)
    : QmlPresenter(parent)
    , m_move(&move)
    , m_showSheet(std::move(showSheet))
{
    // Comes last because start() connects to `m_move`, which the initialisers above have just set.
    start();
}

void MoveProgressPillPresenter::start()
{
    // A shell, when set, replaces any callback given before. The lambda keeps the bare pointer, so
    // the shell must outlive its use.
    if (m_shell)
        m_showSheet = [shell = m_shell] { shell->showMainWindow(); };
    for (const auto input : {&MoveCenter::statesChanged, &MoveCenter::isFinishedChanged, &MoveCenter::isRunningChanged})
        connect(m_move, input, this, &MoveProgressPillPresenter::textChanged);
    for (const auto input : {&MoveCenter::statesChanged, &MoveCenter::isFinishedChanged})
        connect(m_move, input, this, &MoveProgressPillPresenter::outcomeChanged);
}

QString MoveProgressPillPresenter::text(int failed, int total, int finished, bool isFinished)
{
    // Failures outrank the plain finished text. While running, 2 of 5 finished gives "3 of 5";
    // once all 5 are finished, or with no apps at all, the tools text takes over.
    if (isFinished && failed > 0)
        return localizedInAppLanguage("Finished. %n apps couldn’t be installed.", failed);
    if (isFinished)
        return localizedInAppLanguage("Finished. %n apps installed.", total);
    if (total > 0 && finished < total)
        return localizedInAppLanguage("Setting up this Mac · %1 of %2").arg(finished + 1).arg(total);
    return localizedInAppLanguage("Installing command-line tools");
}

QString MoveProgressPillPresenter::text() const
{
    const MoveCenter::Progress progress = m_move->progress();
    return text(m_move->failedCount(), progress.total, progress.finished, m_move->isFinished());
}

bool MoveProgressPillPresenter::isFinished() const
{
    return m_move->isFinished();
}

bool MoveProgressPillPresenter::hasFailures() const
{
    return m_move->failedCount() > 0;
}

void MoveProgressPillPresenter::show()
{
    // The sheet is marked as presented even without a callback. An empty std::function throws when
    // called, hence the check.
    m_move->setIsPresented(true);
    if (m_showSheet)
        m_showSheet();
}

} // namespace quillmoss
