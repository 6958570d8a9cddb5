/*
 * Turns the model's two pending questions into texts and flags for the dialogs, and passes the
 * answers to the update queue. The quit texts are built from the model each time they are read,
 * while the take-over title is prepared when its question changes. Only the don't-ask-again toggle
 * and that title are kept here; whether a question is open is always asked of the model.
 */
#include "QuestionPresenter.h"

#include "model/QuillmossModel.h"
#include "platform/SigningFacts.h"
#include "queue/UpdateQueue.h"
#include "records/AppLanguage.h"

#include <QLocale>
#include <QStringList>

namespace quillmoss {

QuestionPresenter::QuestionPresenter(QuillmossModel &model, UpdateQueue &queue, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_queue(queue)
{
    connect(&m_model, &QuillmossModel::quitQuestionChanged, this, &QuestionPresenter::quitQuestionChanged);
    connect(&m_model, &QuillmossModel::takeOverQuestionChanged, this, &QuestionPresenter::refreshTakeOverTitle);
    // Picks up a question that was already open before the connection above was made.
    refreshTakeOverTitle();
}

bool QuestionPresenter::showsQuitQuestion() const
{
    return !m_model.quitQuestion().isEmpty();
}

bool QuestionPresenter::singleApp() const
{
    return m_model.quitQuestion().size() == 1;
}

QString QuestionPresenter::quitTitle() const
{
    QStringList names;
    for (const AppRecord &record : m_model.quitQuestion())
        names.append(m_model.displayName(record.app));
    // The joined list uses the app's own locale, so its separators match the language of the
    // sentence around it.
    if (names.size() == 1)
        return localizedInAppLanguage("%1 is open.").arg(names.first());
    return localizedInAppLanguage("%1 are open.").arg(m_model.appLocale().createSeparatedList(names));
}

QString QuestionPresenter::quitMessage() const
{
    return singleApp() ? localizedInAppLanguage("Updating closes it, then opens it again when it’s done.")
                       : localizedInAppLanguage("Updating closes them, then opens them again when it’s done.");
}

QString QuestionPresenter::quitLaterLabel() const
{
    return singleApp() ? localizedInAppLanguage("Update When I Quit It")
                       : localizedInAppLanguage("Update When I Quit Them");
}

QString QuestionPresenter::dontAskAgainLabel() const
{
    // An empty question takes this branch too, so first() below is reached only with exactly one
    // record.
    if (!singleApp())
        return localizedInAppLanguage("Don’t ask again for these apps");
    return localizedInAppLanguage("Don’t ask again for %1")
        .arg(m_model.displayName(m_model.quitQuestion().first().app));
}

void QuestionPresenter::setDontAskAgain(bool dontAsk)
{
    if (m_dontAskAgain == dontAsk)
        return;
    m_dontAskAgain = dontAsk;
    Q_EMIT dontAskAgainChanged();
}

bool QuestionPresenter::showsTakeOver() const
{
    return m_model.takeOverQuestion().has_value();
}

QString QuestionPresenter::takeOverMessage() const
{
    return localizedInAppLanguage("Let Homebrew manage it from now on? Homebrew reinstalls it; your settings stay.");
}

void QuestionPresenter::refreshTakeOverTitle()
{
    const auto &record = m_model.takeOverQuestion();
    if (!record) {
        m_takeOverTitle.clear();
    } else {
        const QString name = m_model.displayName(record->app);
        // The signer is looked up once per change of the question and kept in the title, so
        // reading the property repeats no lookup.
        const std::optional<QString> signer = SigningFacts::signerName(record->app.path);
        // Both values go into one arg call, so a percent sign in the app's name is not taken for
        // the signer's place.
        m_takeOverTitle = signer ? localizedInAppLanguage("%1 was installed from %2’s site.").arg(name, *signer)
                                 : localizedInAppLanguage("%1 was installed from its developer’s site.").arg(name);
    }
    // Sent after the title is set or cleared, so a view that reacts reads a title matching the
    // question.
    Q_EMIT takeOverChanged();
}

void QuestionPresenter::answerQuit(int choice)
{
    using Answer = UpdateQueue::QuitAnswer;
    switch (choice) {
    case quitNow:
        m_queue.answerQuitQuestion(Answer::now, m_dontAskAgain);
        break;
    case updateWhenQuit:
        m_queue.answerQuitQuestion(Answer::later, m_dontAskAgain);
        break;
    // Any number other than the two updating choices counts as cancel.
    default:
        m_queue.answerQuitQuestion(Answer::cancel, false);
        break;
    }
    // Comes after the answer, which still needs the toggle's value.
    setDontAskAgain(false);
}

void QuestionPresenter::closeQuit()
{
    // A button's answer may have cleared the question already; without this check the close that
    // follows would send a cancel after it.
    if (showsQuitQuestion())
        m_queue.answerQuitQuestion(UpdateQueue::QuitAnswer::cancel, false);
}

void QuestionPresenter::answerTakeOver(bool accept)
{
    m_queue.answerTakeOver(accept);
}

void QuestionPresenter::closeTakeOver()
{
    // The same guard as in closeQuit, so an accepted take-over is not followed by a refusal.
    if (showsTakeOver())
        m_queue.answerTakeOver(false);
}

} // namespace quillmoss
