#pragma once

#include "FoundationHarness.h"
#include "core/CancelToken.h"
#include "installer/Secret.h"
#include "ui/menubar/PasswordPrompt.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QQuickItem;
class QQuickWindow;

namespace quillmoss::test {

// The password prompt over the foundation's harness, with callers a test scripts and the keys
// and clicks a user would give its window.
class PromptWorld
{
public:
    struct Caller {
        bool done = false;
        SecretPointer answer;
        // The answer's bytes; none for no answer.
        std::optional<std::string> answered() const;
    };

    PromptWorld();
    ~PromptWorld();

    // Starts a caller waiting in ask().
    std::shared_ptr<Caller> ask(const QString &appName, bool retry, CancelToken cancel = {});

    // The window on screen, exposed and active; none (a failure) when no prompt shows.
    QQuickWindow *shownWindow();
    // How many prompt windows are on screen.
    static int openWindows();
    // Visible texts of the window on screen.
    QStringList visibleTexts();
    QQuickItem *button(const QString &title);

    void type(const QString &text);
    void press(int key);
    void click(QQuickItem *item);
    // Lets deleted windows go, as the event loop would.
    static void settle();

    FoundationHarness harness;
    PasswordPrompt prompt{harness.engine};
};

} // namespace quillmoss::test
