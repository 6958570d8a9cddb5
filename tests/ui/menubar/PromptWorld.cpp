/*
 * Runs the password prompt for tests: it starts callers as coroutines, finds the prompt's window
 * and items, and sends keys and clicks. Helpers that need the window get it from shownWindow(),
 * which waits until it is exposed and active and records a test failure if there is none. A test
 * asks first, then acts on the window, and calls settle() before it judges what is left on screen.
 */
#include "PromptWorld.h"

#include "core/TaskHandle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace quillmoss::test {

namespace {

// Puts an item before its children, hidden ones included; the order of visibleTexts() rests on
// this.
void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

} // namespace

// Copies the bytes out inside the callback, so the view is not used after it. An empty secret
// gives an empty string, which differs from no answer.
std::optional<std::string> PromptWorld::Caller::answered() const
{
    if (!answer)
        return std::nullopt;
    std::string bytes;
    answer->withBytes([&bytes](std::span<const char> view) { bytes.assign(view.begin(), view.end()); });
    return bytes;
}

PromptWorld::PromptWorld() = default;

PromptWorld::~PromptWorld()
{
    // Runs while `prompt` and the harness still exist, so pending deletions are not left until
    // after their destruction.
    settle();
}

std::shared_ptr<PromptWorld::Caller> PromptWorld::ask(const QString &appName, bool retry, CancelToken cancel)
{
    auto caller = std::make_shared<Caller>();
    // The coroutine and the test share the caller, so either may let go first. The token that
    // start() hands in is ignored; the question listens to the test's own.
    TaskHandle::start([this, caller, appName, retry, cancel](CancelToken) -> QCoro::Task<void> {
        caller->answer = co_await prompt.ask(appName, retry, cancel);
        // Set last, so that whoever sees `done` can read the answer.
        caller->done = true;
    });
    return caller;
}

QQuickWindow *PromptWorld::shownWindow()
{
    QQuickWindow *window = prompt.window();
    if (!window) {
        ADD_FAILURE() << "no prompt is on screen";
        return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

int PromptWorld::openWindows()
{
    int count = 0;
    // Goes through the whole application's windows, which is why it can be static. A closed window
    // awaiting deletion is hidden and not counted.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        count += window->objectName() == QLatin1String("passwordPrompt") && window->isVisible() ? 1 : 0;
    return count;
}

QStringList PromptWorld::visibleTexts()
{
    QStringList texts;
    QQuickWindow *window = shownWindow();
    if (!window)
        return texts;
    QList<QQuickItem *> items;
    collect(window->contentItem(), items);
    for (QQuickItem *item : std::as_const(items)) {
        // Compares the exact class name, so items of types derived from the text item are left
        // out.
        if (item->isVisible() && QLatin1String(item->metaObject()->className()) == QLatin1String("QQuickText"))
            texts.append(item->property("text").toString());
    }
    return texts;
}

QQuickItem *PromptWorld::button(const QString &title)
{
    QQuickWindow *window = shownWindow();
    if (!window)
        return nullptr;
    QList<QQuickItem *> items;
    collect(window->contentItem(), items);
    for (QQuickItem *item : std::as_const(items)) {
        // Other items may have a title too; requiring a `kind` property as well narrows the match
        // to buttons.
        if (item->property("title").toString() == title && item->property("kind").isValid())
            return item;
    }
    ADD_FAILURE() << "no button " << title.toStdString();
    return nullptr;
}

void PromptWorld::type(const QString &text)
{
    QQuickWindow *window = shownWindow();
    if (!window)
        return;
    // One key a character, as a keyboard sends them; a character beyond the basic plane comes
    // as one key with both halves.
    for (qsizetype index = 0; index < text.size(); ++index) {
        // For "a" followed by an emoji, index 1 holds a high surrogate, so two units go out as one
        // key and the index moves on to 3. A lone high surrogate at the end goes out by itself.
        const qsizetype length = text[index].isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, text.mid(index, length), Qt::NoModifier);
        index += length - 1;
    }
}

void PromptWorld::press(int key)
{
    if (QQuickWindow *window = shownWindow())
        QTest::keyClick(window, Qt::Key(key));
}

void PromptWorld::click(QQuickItem *item)
{
    if (!item)
        return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void PromptWorld::settle()
{
    // Plain posted events go first, as they may schedule deletions. Deferred deletions need a call
    // naming their type, because the general one does not deliver them here. The last call handles
    // what both have set off.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace quillmoss::test
