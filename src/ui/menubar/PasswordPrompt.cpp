#include "ui/menubar/PasswordPrompt.h"

#include "core/Trigger.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/SvgImages.h"
#include "ui/foundation/UiLog.h"
#include "ui/menubar/PasswordPromptPresenter.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmoss {

namespace {

const QUrl viewUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/MenuBar/PasswordPromptView.qml"));

// A close from outside (a window manager's close, the taskbar) is a cancel: the window stays
// until the answer closes it.
class CloseAsCancel final : public QObject
{
public:
    CloseAsCancel(PasswordPromptPresenter *presenter, QObject *parent)
        : QObject(parent)
        , m_presenter(presenter)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        event->ignore();
        if (m_presenter)
            m_presenter->cancel();
        return true;
    }

private:
    QPointer<PasswordPromptPresenter> m_presenter;
};

struct Waiter {
    SecretPointer value;
    bool answered = false;
    Trigger done;
};

void centre(QWindow &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window.setPosition(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace

PasswordPrompt::PasswordPrompt(QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{}

PasswordPrompt::~PasswordPrompt()
{
    finishPasswordPrompt(m_pendingToken, nullptr);
    // Nothing of a closed window runs now, and the engine its content was made in may go
    // next: whatever still waits for its deferred deletion goes at once.
    for (const QPointer<QQuickWindow> &window : std::as_const(m_closing)) {
        if (!window)
            continue;
        qDeleteAll(window->contentItem()->childItems());
        delete window.data();
    }
}

QCoro::Task<SecretPointer> PasswordPrompt::ask(QString appName, bool retry, CancelToken cancel)
{
    auto waiter = std::make_shared<Waiter>();
    const Token token = showPasswordPrompt(appName, retry, [waiter](SecretPointer value) {
        waiter->value = std::move(value);
        waiter->answered = true;
        waiter->done.fire();
    });
    {
        // The token may fire on any thread; the window closes on this one, after it was shown
        // even when the token had fired already.
        const CancelHook close(cancel, this, [this, token] { finishPasswordPrompt(token, nullptr); });
        if (!waiter->answered)
            co_await qCoro(&waiter->done, &Trigger::fired);
    }
    co_return std::move(waiter->value);
}

AskpassSession::Prompt PasswordPrompt::prompt()
{
    return [self = QPointer(this)](QString appName, bool retry, CancelToken cancel) -> QCoro::Task<SecretPointer> {
        if (!self)
            co_return SecretPointer();
        co_return co_await self->ask(std::move(appName), retry, std::move(cancel));
    };
}

PasswordPrompt::Token PasswordPrompt::showPasswordPrompt(const QString &appName, bool retry, Answer answer)
{
    finishPasswordPrompt(m_pendingToken, nullptr);
    const Token token = ++m_lastToken;
    m_pendingToken = token;
    m_pendingAnswer = std::move(answer);

    auto window = std::make_unique<QQuickWindow>();
    auto *presenter = new PasswordPromptPresenter(
        appName, retry,
        [self = QPointer(this), token](SecretPointer value) {
            if (self)
                self->finishPasswordPrompt(token, std::move(value));
            else if (value)
                value->wipe();
        },
        window.get());
    if (Foundation *foundation = Foundation::of(&m_engine))
        connect(&foundation->language(), &AppLanguage::changed, presenter, &PasswordPromptPresenter::retranslate);

    QQmlComponent component(&m_engine, viewUrl);
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(presenter)}}));
    auto *content = qobject_cast<QQuickItem *>(object.get());
    if (!content) {
        qCWarning(lcUi).noquote() << "The password prompt has no content:" << component.errorString();
        finishPasswordPrompt(token, nullptr);
        return token;
    }
    object.release();
    // The content goes with the window; on closing it is deleted first.
    content->setParent(window.get());

    window->setObjectName(QStringLiteral("passwordPrompt"));
    // A dialog above every window, with a title bar but no close, minimise or resize button.
    window->setFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    content->setParentItem(window->contentItem());
    // 380 wide and at least 200 high, as high as the content needs, never resized by the user.
    const auto fit = [window = window.get(), content] {
        const int fitted = std::max(height, int(std::ceil(content->implicitHeight())));
        window->setMinimumSize(QSize(width, fitted));
        window->setMaximumSize(QSize(width, fitted));
        window->resize(width, fitted);
        content->setSize(QSizeF(width, fitted));
    };
    fit();
    connect(content, &QQuickItem::implicitHeightChanged, window.get(), fit);
    // The field has the keyboard focus from the start.
    content->forceActiveFocus();
    window->installEventFilter(new CloseAsCancel(presenter, window.get()));
    centre(*window);
    m_window = std::move(window);
    m_presenter = presenter;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    return token;
}

void PasswordPrompt::finishPasswordPrompt(Token token, SecretPointer value)
{
    if (token == 0 || token != m_pendingToken) {
        // Nobody waits for it: a password handed in now must not stay in memory.
        if (value)
            value->wipe();
        return;
    }
    m_pendingToken = 0;
    const Answer answer = std::exchange(m_pendingAnswer, nullptr);
    closeWindow();
    if (answer)
        answer(std::move(value));
    else if (value)
        value->wipe();
}

void PasswordPrompt::closeWindow()
{
    m_presenter = nullptr;
    if (!m_window)
        return;
    m_window->hide();
    // The answer may come from inside the window's own handlers: it goes once they are done,
    // its content (whose field wipes itself) first.
    for (QQuickItem *item : m_window->contentItem()->childItems())
        item->deleteLater();
    m_window->deleteLater();
    m_closing.removeAll(nullptr);
    m_closing.append(m_window.release());
}

} // namespace quillmoss
