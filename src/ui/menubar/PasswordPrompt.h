#pragma once

#include "core/CancelToken.h"
#include "installer/AskpassSession.h"
#include "installer/Secret.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace quillmoss {

class PasswordPromptPresenter;

// The administrator-password prompt: a small window over every other that asks for the
// password an installer's sudo needs, on behalf of the app being installed. At most one is on
// screen: a newer question closes the one before, whose caller gets nothing. The password
// leaves as a Secret and never as a string; nothing typed outlives the window. Main thread.
class PasswordPrompt final : public QObject
{
    Q_OBJECT
public:
    using Token = quint64;
    using Answer = std::function<void(SecretPointer)>;

    static constexpr int width = 380;
    // The least height; a heading on several lines makes it taller.
    static constexpr int height = 200;

    // The window's content is made in `engine` (the app's, so its texts follow the app
    // language); `engine` must outlive it.
    explicit PasswordPrompt(QQmlEngine &engine, QObject *parent = nullptr);
    // A question still open is closed and its caller gets nothing.
    ~PasswordPrompt() override;

    // The password typed for `appName`'s installer, saying the last one didn't work when
    // `retry` is set; null when the user cancelled, a newer question replaced this one, or
    // `cancel` fired (which closes the window). Never fails.
    QCoro::Task<SecretPointer> ask(QString appName, bool retry, CancelToken cancel);
    // ask() as the askpass session's prompt; nothing once the prompt is gone.
    AskpassSession::Prompt prompt();

    // Closes any open window (its caller gets nothing), shows a new one and keeps `answer` for
    // it. Answers the token that finishes it.
    Token showPasswordPrompt(const QString &appName, bool retry, Answer answer);
    // Closes the window of `token` and hands `value` to its caller. For any other token (a
    // question answered or replaced already) it changes nothing and wipes `value`.
    void finishPasswordPrompt(Token token, SecretPointer value);

    // The open window, for tests; none while no question is open.
    QQuickWindow *window() const { return m_window.get(); }
    PasswordPromptPresenter *presenter() const { return m_presenter; }

private:
    void closeWindow();

    QQmlEngine &m_engine;
    Token m_lastToken = 0;
    // The question on screen: its token and its caller's answer; empty while none is.
    Token m_pendingToken = 0;
    Answer m_pendingAnswer;
    std::unique_ptr<QQuickWindow> m_window;
    PasswordPromptPresenter *m_presenter = nullptr;
    // Closed windows until their deferred deletion.
    QList<QPointer<QQuickWindow>> m_closing;
};

} // namespace quillmoss
