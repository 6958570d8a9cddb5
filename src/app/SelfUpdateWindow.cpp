/*
 * Keeps the state, message and notes link of the update window and replaces all three together
 * through show(), which then emits changed(). The buttons do no work themselves: they emit a
 * signal, and only while an update is offered. showOffer() also stores the action, which later
 * picks the button's title and the text of showWorking(), so it has to be called first.
 */
#include "app/SelfUpdateWindow.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString localized(const char *text)
{
    // The translation context is the fixed "Quillmoss", not the class name, so translations of
    // these texts must be filed under it.
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

QString SelfUpdateWindow::actionTitle() const
{
    return m_action == Action::installAndRelaunch ? localized("Install and Relaunch") : localized("Download");
}

QString SelfUpdateWindow::laterTitle()
{
    return localized("Later");
}

void SelfUpdateWindow::showChecking()
{
    show(State::checking, localized("Checking for updates…"));
}

void SelfUpdateWindow::showUpToDate()
{
    show(State::upToDate, localized("Quillmoss is up to date."));
}

void SelfUpdateWindow::showCheckFailed(const QString &description)
{
    show(State::failed, localized("Couldn’t check for updates: %1").arg(description));
}

void SelfUpdateWindow::showOffer(const QString &version, const QString &runningVersion, const QUrl &notes,
                                 Action action)
{
    m_action = action;
    // Both versions go into one arg() call, which fills the places in a single pass; a "%2" inside
    // the first version would not be replaced.
    show(State::offering, localized("Quillmoss %1 is available. You have %2.").arg(version, runningVersion), notes);
}

void SelfUpdateWindow::showWorking()
{
    // The link is passed on because show() would otherwise reset it to an empty one.
    show(State::working,
         m_action == Action::installAndRelaunch ? localized("Installing the update…")
                                                : localized("Downloading the update…"),
         m_notesUrl);
}

void SelfUpdateWindow::showFailure(const QString &description)
{
    show(State::failed, description);
}

void SelfUpdateWindow::showFinished(const QString &message)
{
    show(State::finished, message);
}

void SelfUpdateWindow::later()
{
    // Closing never stops a download or install under way: its answer is still owed.
    if (m_state != State::working)
        show(State::closed, {});
}

void SelfUpdateWindow::openNotes()
{
    if (m_state == State::offering && m_notesUrl.isValid() && !m_notesUrl.isEmpty())
        Q_EMIT notesRequested(m_notesUrl);
}

void SelfUpdateWindow::act()
{
    // Once the state has moved on to working, a second click asks for nothing.
    if (m_state == State::offering)
        Q_EMIT actionRequested();
}

void SelfUpdateWindow::show(State state, QString message, QUrl notes)
{
    m_state = state;
    m_message = std::move(message);
    m_notesUrl = std::move(notes);
    // Emitted after all three fields are set, so a listener never reads a new state with an old
    // message.
    Q_EMIT changed();
}

} // namespace quillmoss
