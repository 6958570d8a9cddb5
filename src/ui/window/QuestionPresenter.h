#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class QuillmossModel;
class UpdateQueue;

// The window's two questions, both held by the model: whether to quit open apps to update
// them, and whether Homebrew may take over a copy installed another way. A button's answer
// reaches the queue first, which clears the question; the dialog's close that follows then
// finds nothing left to refuse. Main thread.
class QuestionPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the window's presenter")
    Q_PROPERTY(bool showsQuitQuestion READ showsQuitQuestion NOTIFY quitQuestionChanged)
    Q_PROPERTY(QString quitTitle READ quitTitle NOTIFY quitQuestionChanged)
    Q_PROPERTY(QString quitMessage READ quitMessage NOTIFY quitQuestionChanged)
    Q_PROPERTY(QString quitLaterLabel READ quitLaterLabel NOTIFY quitQuestionChanged)
    Q_PROPERTY(QString dontAskAgainLabel READ dontAskAgainLabel NOTIFY quitQuestionChanged)
    Q_PROPERTY(bool dontAskAgain READ dontAskAgain WRITE setDontAskAgain NOTIFY dontAskAgainChanged)
    Q_PROPERTY(bool showsTakeOver READ showsTakeOver NOTIFY takeOverChanged)
    Q_PROPERTY(QString takeOverTitle READ takeOverTitle NOTIFY takeOverChanged)
    Q_PROPERTY(QString takeOverMessage READ takeOverMessage CONSTANT)
public:
    enum QuitChoice { quitNow = 0, updateWhenQuit = 1, cancel = 2 };
    Q_ENUM(QuitChoice)

    // Both must outlive it.
    QuestionPresenter(QuillmossModel &model, UpdateQueue &queue, QObject *parent = nullptr);

    bool showsQuitQuestion() const;
    QString quitTitle() const;
    QString quitMessage() const;
    QString quitLaterLabel() const;
    QString dontAskAgainLabel() const;
    bool dontAskAgain() const { return m_dontAskAgain; }
    void setDontAskAgain(bool dontAsk);

    bool showsTakeOver() const;
    // Names the signer read from the bundle's seal when the question arrived.
    QString takeOverTitle() const { return m_takeOverTitle; }
    QString takeOverMessage() const;

public Q_SLOTS:
    // A button: cancel never remembers; every button turns the toggle off again.
    void answerQuit(int choice);
    // Closed without a button: refuses what is still asked, and keeps the toggle.
    void closeQuit();
    void answerTakeOver(bool accept);
    void closeTakeOver();

Q_SIGNALS:
    void quitQuestionChanged();
    void dontAskAgainChanged();
    void takeOverChanged();

private:
    void refreshTakeOverTitle();
    bool singleApp() const;

    QuillmossModel &m_model;
    UpdateQueue &m_queue;
    bool m_dontAskAgain = false;
    QString m_takeOverTitle;
};

} // namespace quillmoss
