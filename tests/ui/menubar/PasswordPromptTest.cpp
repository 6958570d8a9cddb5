/*
 * Puts questions to the password prompt through PromptWorld, leaves its window in different ways,
 * and checks what the waiting caller receives. Answers arrive through a coroutine, so a test waits
 * for the caller's `done` flag with eventually() before it reads the answer. It then calls
 * settle() before counting windows, since a closed window may still be waiting for its deletion.
 * The later tests cover rules between questions: a newer one ends the older one, and whatever
 * arrives late for the older one leaves the newer alone.
 */
#include "PromptWorld.h"
#include "support/Eventually.h"
#include "support/WipeCheckingAllocator.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <span>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// Matched against whole texts, so the curly apostrophe has to be the one the prompt uses.
const QString refusal = u"That password didn’t work. Try again."_s;

} // namespace

TEST(PasswordPrompt, NamesTheAppAndShowsTheRefusalLineOnlyOnARetry)
{
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retry" : "first question");
        PromptWorld world;
        // The returned caller is dropped on purpose: only the window matters here, and the waiting
        // coroutine holds its own share of it.
        world.ask(u"Notebook"_s, retry);
        const QStringList texts = world.visibleTexts();
        EXPECT_TRUE(texts.contains(u"Notebook’s installer needs your Mac password."_s))
            << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.contains(refusal), retry);
        // The refusal line stands between the heading and the field.
        if (retry) {
            // visibleTexts() lists texts in item tree order, so the refusal following the heading
            // directly means nothing visible with text stands between them.
            EXPECT_EQ(texts.indexOf(refusal), texts.indexOf(u"Notebook’s installer needs your Mac password."_s) + 1);
        }
        EXPECT_TRUE(texts.contains(u"Password"_s));
        // 380 wide, at least 200 high, and high enough that the buttons sit inside the padding.
        QQuickWindow *window = world.prompt.window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->width(), 380);
        EXPECT_GE(window->height(), 200);
        QQuickItem *continueButton = world.button(u"Continue"_s);
        ASSERT_TRUE(continueButton);
        // Takes the button's lower edge in window coordinates. At a window height of 200 it may
        // reach 176, with half a pixel allowed for fractional layout.
        EXPECT_LE(continueButton->mapToScene(QPointF(0, continueButton->height())).y(), window->height() - 24 + 0.5);
    }
}

// However the window is left, the caller hears once, the window goes, and the field's storage
// goes back wiped.
TEST(PasswordPrompt, TheCallerGetsWhatTheUserLeavesItWith)
{
    // An empty `answer` means the caller is told there is none, even though a password had been
    // typed. The password with umlauts shows that characters outside ASCII reach the caller as
    // UTF-8 bytes.
    const struct {
        const char *name;
        std::function<void(PromptWorld &)> leave;
        std::optional<std::string> answer;
    } cases[] = {
        {"typed and Return", [](PromptWorld &w) { w.type(u"hunter2"_s), w.press(Qt::Key_Return); }, "hunter2"},
        {"typed and Enter on the keypad", [](PromptWorld &w) { w.type(u"hunter2"_s), w.press(Qt::Key_Enter); },
         "hunter2"},
        {"typed and Continue", [](PromptWorld &w) { w.type(u"pässwörd"_s), w.click(w.button(u"Continue"_s)); },
         "pässwörd"},
        {"typed and Escape", [](PromptWorld &w) { w.type(u"hunter2"_s), w.press(Qt::Key_Escape); }, std::nullopt},
        {"typed and Cancel", [](PromptWorld &w) { w.type(u"hunter2"_s), w.click(w.button(u"Cancel"_s)); },
         std::nullopt},
        {"typed and the window closed from outside",
         [](PromptWorld &w) {
             w.type(u"hunter2"_s);
             w.shownWindow()->close();
         },
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the world and still alive after the inner block, so the counts below are
        // read once the window, the field and the caller's answer are gone.
        const WipeCheckingAllocator check;
        {
            PromptWorld world;
            const auto caller = world.ask(u"Notebook"_s, false);
            c.leave(world);
            ASSERT_TRUE(eventually([&] { return caller->done; }));
            EXPECT_EQ(caller->answered(), c.answer);
            // Lets the closed window's deferred deletion happen; the two checks after it depend on
            // that.
            PromptWorld::settle();
            EXPECT_EQ(PromptWorld::openWindows(), 0);
            EXPECT_EQ(world.prompt.window(), nullptr);
        }
        // Guards the next two checks, which would also hold if nothing had gone through the
        // counting allocator.
        EXPECT_GT(WipeCheckingAllocator::counts().allocated, 0);
        // Equal counts mean every counted block was given back; the check after it adds that none
        // was given back with its content intact.
        EXPECT_EQ(WipeCheckingAllocator::counts().released, WipeCheckingAllocator::counts().allocated);
        EXPECT_EQ(WipeCheckingAllocator::counts().releasedUnwiped, 0);
    }
}

TEST(PasswordPrompt, NothingGoesOnWhileTheFieldIsEmpty)
{
    PromptWorld world;
    const auto caller = world.ask(u"Notebook"_s, false);
    QQuickItem *continueButton = world.button(u"Continue"_s);
    ASSERT_TRUE(continueButton);
    EXPECT_FALSE(continueButton->isEnabled());
    // Return and the click take different routes to an answer, so both are tried against the empty
    // field.
    world.press(Qt::Key_Return);
    world.click(continueButton);
    // Gives a wrongly sent answer the chance to arrive; without it `done` could be false merely
    // because events were still waiting.
    PromptWorld::settle();
    EXPECT_FALSE(caller->done);
    EXPECT_EQ(PromptWorld::openWindows(), 1);

    // Typed and erased again is empty again.
    world.type(u"a"_s);
    EXPECT_TRUE(continueButton->isEnabled());
    world.press(Qt::Key_Backspace);
    EXPECT_FALSE(continueButton->isEnabled());
    world.press(Qt::Key_Return);
    PromptWorld::settle();
    EXPECT_FALSE(caller->done);
}

TEST(PasswordPrompt, ANewerQuestionReplacesTheOpenOne)
{
    PromptWorld world;
    const auto first = world.ask(u"Notebook"_s, false);
    world.type(u"half"_s);
    const auto second = world.ask(u"Sketchbook"_s, true);
    ASSERT_TRUE(eventually([&] { return first->done; }));
    // The replaced caller gets no answer, not the "half" that was already typed.
    EXPECT_EQ(first->answered(), std::nullopt);
    PromptWorld::settle();
    EXPECT_EQ(PromptWorld::openWindows(), 1);
    EXPECT_TRUE(world.visibleTexts().contains(u"Sketchbook’s installer needs your Mac password."_s));

    world.type(u"whole"_s);
    world.press(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return second->done; }));
    // "whole" and not "halfwhole": the new question starts with an empty field.
    EXPECT_EQ(second->answered(), "whole");
}

// The caller's token closes its window, also when it fired before the question: the window
// shows, then closes at once.
TEST(PasswordPrompt, TheCallersCancellationClosesTheWindow)
{
    for (const bool firedBefore : {false, true}) {
        SCOPED_TRACE(firedBefore ? "fired before the question" : "fired while open");
        PromptWorld world;
        CancelSource source;
        if (firedBefore)
            source.request_stop();
        const auto caller = world.ask(u"Notebook"_s, false, source.get_token());
        // Has to be checked before events are processed: with a token that fired earlier, the
        // window may be gone once eventually() has run.
        EXPECT_NE(world.prompt.window(), nullptr) << "the window showed";
        if (!firedBefore) {
            world.type(u"typed"_s);
            source.request_stop();
        }
        ASSERT_TRUE(eventually([&] { return caller->done; }));
        EXPECT_EQ(caller->answered(), std::nullopt);
        PromptWorld::settle();
        EXPECT_EQ(PromptWorld::openWindows(), 0);
    }
}

TEST(PasswordPrompt, LateAnswersForAnEarlierQuestionLeaveTheNewerOneOpen)
{
    PromptWorld world;
    CancelSource first;
    const auto firstCaller = world.ask(u"Notebook"_s, false, first.get_token());
    const auto secondCaller = world.ask(u"Sketchbook"_s, false);
    ASSERT_TRUE(eventually([&] { return firstCaller->done; }));

    // The first caller's cancellation comes late.
    first.request_stop();
    PromptWorld::settle();
    EXPECT_EQ(PromptWorld::openWindows(), 1);
    EXPECT_FALSE(secondCaller->done);

    // A finish for a question already gone changes nothing and wipes what it carried.
    const PasswordPrompt::Token stale = world.prompt.showPasswordPrompt(u"Old"_s, false, [](SecretPointer) {});
    const PasswordPrompt::Token current = world.prompt.showPasswordPrompt(u"New"_s, false, [](SecretPointer) {});
    // Shared so that the test can still look at the secret after handing it over. The length of 4
    // leaves out the literal's terminating zero.
    const auto late = std::make_shared<Secret>(std::span<const char>("late", 4));
    world.prompt.finishPasswordPrompt(stale, late);
    EXPECT_TRUE(late->isWiped());
    PromptWorld::settle();
    EXPECT_EQ(PromptWorld::openWindows(), 1);
    EXPECT_TRUE(world.visibleTexts().contains(u"New’s installer needs your Mac password."_s));
    // The matching token does close the window; the null secret stands for no answer.
    world.prompt.finishPasswordPrompt(current, nullptr);
    PromptWorld::settle();
    EXPECT_EQ(PromptWorld::openWindows(), 0);
}
