#include "app/FileDialogRun.h"
#include "support/ChildMode.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const char *const dialogOption = "--file-dialog-run";

// Answers a save dialog as `answer` ("accept" or "reject") and prints what the run handed
// back and whether the dialog is gone, or "no answer" when the run never came back. Dialogs are
// widgets, which need the widget application this child makes.
const ChildModeRegistration dialogMode([](int argc, char **argv) {
    if (argc != 3 || qstrcmp(argv[1], dialogOption) != 0)
        return;
    const QByteArray answer = argv[2];
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    auto *dialog = new QFileDialog(nullptr, u"Save"_s, u"/tmp"_s);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(u"Quillmoss apps 2026-12-14.quillmoss"_s);
    const QPointer<QFileDialog> watched(dialog);
    QCoro::Task<std::optional<QStringList>> running = runFileDialog(dialog);
    QTimer::singleShot(100, dialog, [dialog, answer] { QMetaObject::invokeMethod(dialog, answer.constData()); });
    QTimer::singleShot(5000, &application, [] {
        std::printf("no answer\n");
        std::exit(0);
    });
    running.then([&](std::optional<QStringList> chosen) {
        std::printf("%s\n", chosen ? qPrintable(chosen->join(u'|')) : "cancelled");
        // The dialog goes once its answer is read, on the next turn of the loop.
        QTimer::singleShot(0, [&] {
            std::printf("%s\n", watched ? "kept" : "deleted");
            std::exit(0);
        });
    });
    application.exec();
    std::exit(1);
});

TEST(FileDialogRun, AnswersWhatTheUserChoseAndDeletesTheDialog)
{
    const struct {
        const char *answer;
        const char *handedBack;
    } cases[] = {
        {"accept", "/tmp/Quillmoss apps 2026-12-14.quillmoss"},
        {"reject", "cancelled"},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.answer);
        QProcess child;
        child.start(ownExecutable(), {QString::fromLatin1(dialogOption), QString::fromLatin1(each.answer)});
        EXPECT_EQ(nextLineOf(child), each.handedBack);
        EXPECT_EQ(nextLineOf(child), "deleted");
        EXPECT_TRUE(endsWithin(child, 5000));
    }
}

} // namespace
