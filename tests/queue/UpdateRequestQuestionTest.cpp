/*
 * Checks what happens to update requests that need the user's word first. One question concerns
 * apps that are open in front of the user: the queue starts them, asks, or waits for them to quit,
 * depending on windows, remembered choices and the ask-before-quitting setting. The other asks
 * leave to take over a copy. Questions, answers and waiting IDs live in the model, so a test can
 * place a question there directly and then answer it through the queue. Jobs stay listed between
 * requests, so later expectations include the earlier ones.
 */
#include "queue/UpdateRequestFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using QuitAnswer = UpdateQueue::QuitAnswer;

TEST_F(UpdateRequestTest, AnAppInFrontOfTheUserIsAskedAboutUnlessAnAnswerStands)
{
    // Never started, so there is nothing to quit and it is queued at once.
    const AppRecord closed = makeRecord(QStringLiteral("com.example.closed"), QStringLiteral("2.0"));
    // Runs without a window, which is not enough to make the queue ask.
    const AppRecord hidden = openApp(QStringLiteral("Hidden"), false);
    const AppRecord asked = openApp(QStringLiteral("Asked"));
    const AppRecord now = openApp(QStringLiteral("Now"));
    const AppRecord later = openApp(QStringLiteral("Later"));
    model->setQuitChoices({{now.id(), QStringLiteral("now")}, {later.id(), QStringLiteral("later")}});

    queue->requestUpdates({closed, hidden, asked, now, later});
    EXPECT_EQ(jobIDs(), (QStringList{closed.id(), hidden.id(), now.id()}));
    ASSERT_EQ(model->quitQuestion().size(), 1);
    EXPECT_EQ(model->quitQuestion().first().id(), asked.id());
    EXPECT_EQ(model->installOnQuitIDs(), IdSet{later.id()});
    // Here Later is the app's name as openApp set it, not the answer.
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Later updates as soon as you quit it."));

    // Without asking first, open apps are queued at once.
    model->setAskBeforeQuitting(false);
    // Asked was never answered and Later has a remembered choice to wait, yet both join behind the
    // three jobs already listed.
    queue->requestUpdates({asked, later});
    EXPECT_EQ(jobIDs(), (QStringList{closed.id(), hidden.id(), now.id(), asked.id(), later.id()}));
}

TEST_F(UpdateRequestTest, LaterForThreeAppsWaitsForEachToQuitAndIsRemembered)
{
    // Hides the fixture's member of the same name. None of these apps is started, as the question
    // is put on the model by hand.
    QList<AppRecord> apps;
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        AppRecord record = makeRecord(QStringLiteral("com.example.") + QLatin1String(name), QStringLiteral("2.0"));
        record.app.name = QLatin1String(name);
        apps.append(record);
    }
    model->setQuitQuestion(apps);

    queue->answerQuitQuestion(QuitAnswer::later, true);
    EXPECT_TRUE(model->quitQuestion().isEmpty());
    EXPECT_EQ(model->installOnQuitIDs(), (IdSet{QStringLiteral("com.example.Alpha"), QStringLiteral("com.example.Beta"),
                                                QStringLiteral("com.example.Gamma")}));
    // The notice names a single app, the last in the list, although all three are waiting.
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Gamma updates as soon as you quit it."));
    EXPECT_TRUE(model->completionIcons().isEmpty());
    EXPECT_TRUE(model->jobs().isEmpty());
    // A remembered answer must reach the stored settings as well as the model.
    const auto stored = defaults.dictionaryValue(QStringLiteral("quitChoices"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 3);
    EXPECT_EQ(model->quitChoices().size(), 3);
    EXPECT_EQ(model->quitChoices().value(QStringLiteral("com.example.Beta")), QStringLiteral("later"));
}

TEST_F(UpdateRequestTest, NowQueuesTheAppsAndCancelWithdrawsTheTakeOverLeave)
{
    const AppRecord a = makeRecord(QStringLiteral("com.example.a"), QStringLiteral("2.0"));
    const AppRecord b = makeRecord(QStringLiteral("com.example.b"), QStringLiteral("2.0"));
    model->setQuitQuestion({a, b});
    queue->answerQuitQuestion(QuitAnswer::now, false);
    EXPECT_EQ(jobIDs(), (QStringList{a.id(), b.id()}));
    // The second argument was false, so the answer holds for this question alone.
    EXPECT_TRUE(model->quitChoices().isEmpty());
    EXPECT_TRUE(model->attendedIDs().contains(a.id()));

    const AppRecord c = makeRecord(QStringLiteral("com.example.c"), QStringLiteral("2.0"));
    model->setTakeOverIDs({c.id(), QStringLiteral("com.example.other")});
    model->setQuitQuestion({c});
    // Even with the remember flag set, a cancel stores no choice.
    queue->answerQuitQuestion(QuitAnswer::cancel, true);
    EXPECT_TRUE(model->quitQuestion().isEmpty());
    EXPECT_TRUE(model->quitChoices().isEmpty());
    EXPECT_FALSE(defaults.dictionaryValue(QStringLiteral("quitChoices")).has_value());
    // The leave is withdrawn for the app in the question and for no other.
    EXPECT_EQ(model->takeOverIDs(), IdSet{QStringLiteral("com.example.other")});
    EXPECT_EQ(jobIDs(), (QStringList{a.id(), b.id()}));
}

TEST_F(UpdateRequestTest, TheTakeOverQuestionQueuesOnlyATakeOverStillOnOffer)
{
    AppRecord cask = makeRecord(QStringLiteral("com.example.cask"), QStringLiteral("2.0"), UpdateSource::homebrew);
    cask.update->homebrewToken = QStringLiteral("cask");
    cask.update->takesOverCopy = true;
    list({cask});
    QSignalSpy sheet(model.get(), &QuillmossModel::sheetRequested);

    queue->updateApp(cask);
    ASSERT_TRUE(model->takeOverQuestion());
    EXPECT_EQ(model->takeOverQuestion()->id(), cask.id());
    EXPECT_EQ(sheet.count(), 1);
    EXPECT_TRUE(model->jobs().isEmpty());

    // The scan moved on meanwhile: nothing to take over any more.
    AppRecord rescanned = cask;
    rescanned.update->takesOverCopy = false;
    list({rescanned});
    // The yes is checked against the record listed now, not the one the question was raised for.
    queue->answerTakeOver(true);
    EXPECT_FALSE(model->takeOverQuestion());
    EXPECT_TRUE(model->takeOverIDs().isEmpty());
    EXPECT_TRUE(model->jobs().isEmpty());

    list({cask});
    queue->updateApp(cask);
    queue->answerTakeOver(false);
    EXPECT_FALSE(model->takeOverQuestion());
    EXPECT_TRUE(model->jobs().isEmpty());

    // The earlier no is not held against the app: the same request can be made again and accepted.
    queue->updateApp(cask);
    queue->answerTakeOver(true);
    EXPECT_FALSE(model->takeOverQuestion());
    EXPECT_EQ(model->takeOverIDs(), IdSet{cask.id()});
    EXPECT_EQ(jobIDs(), QStringList{cask.id()});
    // No question stands: a late answer changes nothing.
    queue->answerTakeOver(true);
    EXPECT_EQ(model->jobs().size(), 1);
}
