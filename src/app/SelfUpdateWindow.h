#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// What the program's own update window shows: a check under way, its answer, and for an
// offered update the way to take it and how that went. It only presents; the framework that
// opened it does the work when asked. Main thread.
class SelfUpdateWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program's updater")
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QUrl notesUrl READ notesUrl NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(QString laterTitle READ laterTitle CONSTANT)
    Q_PROPERTY(bool offering READ offering NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    enum class State {
        closed,
        checking,
        upToDate,
        // The check, the download or the install failed; the message says why.
        failed,
        // An update is offered; the action takes it.
        offering,
        // The action is under way.
        working,
        // The action ended well; the message says what became of it.
        finished,
    };
    Q_ENUM(State)
    // An update is installed over the running bundle, or only fetched when there is none.
    enum class Action { installAndRelaunch, download };

    using QObject::QObject;

    State state() const { return m_state; }
    QString message() const { return m_message; }
    QUrl notesUrl() const { return m_notesUrl; }
    QString actionTitle() const;
    static QString laterTitle();
    bool offering() const { return m_state == State::offering; }
    // A check or the action is under way.
    bool busy() const { return m_state == State::checking || m_state == State::working; }
    // While it offers or takes an update, no other check may start.
    bool holdsChecks() const { return m_state == State::offering || m_state == State::working; }

    void showChecking();
    void showUpToDate();
    void showCheckFailed(const QString &description);
    void showOffer(const QString &version, const QString &runningVersion, const QUrl &notes, Action action);
    void showWorking();
    void showFailure(const QString &description);
    void showFinished(const QString &message);

    // The buttons. "Later" closes the window; the action is asked of the framework.
    Q_INVOKABLE void later();
    Q_INVOKABLE void act();
    // The release notes of the offered update, for the program to open in the browser.
    Q_INVOKABLE void openNotes();

Q_SIGNALS:
    void changed();
    void actionRequested();
    void notesRequested(const QUrl &notes);

private:
    void show(State state, QString message, QUrl notes = {});

    State m_state = State::closed;
    Action m_action = Action::download;
    QString m_message;
    QUrl m_notesUrl;
};

} // namespace quillmoss
