/*
 * Drives the presenter behind two questions: whether open apps may be quit for an update, and
 * whether an app installed from its developer's site may be taken over. A test puts the question
 * to the model, reads the texts from the presenter, then answers or closes through the presenter.
 * The outcome is read back from the model's stored choices and id sets, or from the jobs. An
 * answer and a buttonless close are separate calls, and a close may also follow an answer, in
 * which case it must change nothing.
 */
#include "ui/window/QuestionPresenter.h"

#include "platform/TrustStore.h"
#include "queue/UpdateRequestFixture.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

class Questions : public UpdateRequestTest
{
protected:
    // The name serves both as the app's display name and as the end of its bundle id, so "Notes"
    // belongs to com.example.Notes. The records also go to the fixture's list before they are
    // returned, so the apps a question is about are listed by then.
    QList<AppRecord> apps(std::initializer_list<const char *> names)
    {
        QList<AppRecord> records;
        for (const char *name : names) {
            AppRecord record = makeRecord(QStringLiteral("com.example.") + QLatin1String(name), QStringLiteral("2.0"));
            record.app.name = QLatin1String(name);
            records.append(record);
        }
        list(records);
        return records;
    }
};

TEST_F(Questions, OneOpenAppIsNamedInEveryText)
{
    QuestionPresenter questions(*model, *queue);
    EXPECT_FALSE(questions.showsQuitQuestion());
    // The presenter already exists when the question is set, so it has to follow the model and not
    // just read it once when built.
    model->setQuitQuestion(apps({"Notes"}));
    EXPECT_TRUE(questions.showsQuitQuestion());
    EXPECT_EQ(questions.quitTitle(), QStringLiteral("Notes is open."));
    EXPECT_EQ(questions.quitMessage(), QStringLiteral("Updating closes it, then opens it again when it’s done."));
    EXPECT_EQ(questions.quitLaterLabel(), QStringLiteral("Update When I Quit It"));
    EXPECT_EQ(questions.dontAskAgainLabel(), QStringLiteral("Don’t ask again for Notes"));
}

TEST_F(Questions, SeveralOpenAppsAreListedInTheAppLocale)
{
    QuestionPresenter questions(*model, *queue);
    model->setQuitQuestion(apps({"A", "B", "C"}));
    // More than two names get a comma before the "and". The verb, the pronouns and the labels
    // below change to the plural along with the title.
    EXPECT_EQ(questions.quitTitle(), QStringLiteral("A, B, and C are open."));
    EXPECT_EQ(questions.quitMessage(), QStringLiteral("Updating closes them, then opens them again when it’s done."));
    EXPECT_EQ(questions.quitLaterLabel(), QStringLiteral("Update When I Quit Them"));
    EXPECT_EQ(questions.dontAskAgainLabel(), QStringLiteral("Don’t ask again for these apps"));
}

TEST_F(Questions, LaterWithTheToggleIsRememberedAndTurnsTheToggleOff)
{
    QuestionPresenter questions(*model, *queue);
    const QList<AppRecord> open = apps({"A", "B"});
    model->setQuitQuestion(open);
    // The toggle has to be set before the answer, because the answer both uses it and switches it
    // off again.
    questions.setDontAskAgain(true);
    questions.answerQuit(QuestionPresenter::updateWhenQuit);
    EXPECT_FALSE(questions.showsQuitQuestion());
    EXPECT_FALSE(questions.dontAskAgain());
    // The choice is stored for each app under its own id, not once for the group.
    EXPECT_EQ(model->quitChoices().value(open[0].id()), QStringLiteral("later"));
    EXPECT_EQ(model->quitChoices().value(open[1].id()), QStringLiteral("later"));
    // The close the dialog reports after the button has nothing left to refuse.
    questions.closeQuit();
    // Both apps still wait for their quit, so the late close did not undo the answer.
    EXPECT_EQ(model->installOnQuitIDs(), (IdSet{open[0].id(), open[1].id()}));
}

TEST_F(Questions, CancelNeverRemembers)
{
    QuestionPresenter questions(*model, *queue);
    model->setQuitQuestion(apps({"Notes"}));
    questions.setDontAskAgain(true);
    // The toggle is on, yet cancelling stores no choice for the app. It does use up the toggle,
    // just as the other answer does.
    questions.answerQuit(QuestionPresenter::cancel);
    EXPECT_FALSE(questions.showsQuitQuestion());
    EXPECT_TRUE(model->quitChoices().isEmpty());
    EXPECT_FALSE(questions.dontAskAgain());
    EXPECT_TRUE(jobIDs().isEmpty());
}

TEST_F(Questions, AButtonlessCloseCancelsAndKeepsTheToggle)
{
    QuestionPresenter questions(*model, *queue);
    model->setQuitQuestion(apps({"Notes"}));
    questions.setDontAskAgain(true);
    questions.closeQuit();
    EXPECT_FALSE(questions.showsQuitQuestion());
    EXPECT_TRUE(model->quitChoices().isEmpty());
    // This is where a close differs from the cancel button: the question goes away in both cases,
    // but here the toggle stays on.
    EXPECT_TRUE(questions.dontAskAgain());
    EXPECT_TRUE(jobIDs().isEmpty());
}

TEST_F(Questions, AnUnsignedCopyNamesItsDevelopersSiteAndNotNowStartsNothing)
{
    QuestionPresenter questions(*model, *queue);
    QSignalSpy changed(&questions, &QuestionPresenter::takeOverChanged);
    // With no question set there is no app to name, and the title is empty.
    EXPECT_EQ(questions.takeOverTitle(), QString());
    model->setTakeOverQuestion(apps({"Maker"}).first());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(questions.showsTakeOver());
    EXPECT_EQ(questions.takeOverTitle(), QStringLiteral("Maker was installed from its developer’s site."));
    // Taken before the answer, so that the comparison at the end covers both the refusal and the
    // close that follows it.
    const IdSet before = model->takeOverIDs();
    questions.answerTakeOver(false);
    EXPECT_FALSE(questions.showsTakeOver());
    questions.closeTakeOver();
    EXPECT_EQ(model->takeOverIDs(), before);
    EXPECT_TRUE(jobIDs().isEmpty());
}

// The signer comes from the bundle's verified seal, as the developer's name alone.
TEST_F(Questions, ASealedCopyNamesItsSigner)
{
    const QString folder = testRoot() + QStringLiteral("/Applications");
    const QString path = AppBundleBuilder(QStringLiteral("Maker")).build(folder);
    TrustStore store{TrustStore::defaultFolder()};
    const auto key = CodeSigner::keyFor(store, SealAnchor::developer, QStringLiteral("ABCDE12345"));
    // The key and the seal are each checked before use, so a failed signing step stops the test
    // with its own error and not with a wrong title later on.
    ASSERT_TRUE(key) << key.error().toStdString();
    // The team id here matches the one the key was made for. The certificate name carries a prefix
    // and that id in brackets, and the title has to drop both to arrive at "Example Maker".
    const auto sealed = CodeSigner::sign(path,
                                         {QStringLiteral("com.example.Maker"), QStringLiteral("ABCDE12345"),
                                          QStringLiteral("Developer ID Application: Example Maker (ABCDE12345)"), true},
                                         store, *key);
    ASSERT_TRUE(sealed) << sealed.error().toStdString();

    QuestionPresenter questions(*model, *queue);
    AppRecord record = apps({"Maker"}).first();
    // The record is pointed at the signed bundle before the question is set, since the signer's
    // name has to come from the bundle on disk.
    record.app.path = QUrl::fromLocalFile(path);
    model->setTakeOverQuestion(record);
    EXPECT_EQ(questions.takeOverTitle(), QStringLiteral("Maker was installed from Example Maker’s site."));
}

} // namespace
} // namespace quillmoss::test
