#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillmoss::test {

// Whether a log line is one the QML engine or a QML type prints about a view: a script error, a
// binding loop, a value it could not assign, an object it made that went nowhere. Such a line
// always means a view misbehaves, though nothing else may show it.
bool isQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Watches the log of the whole program for QML warnings: each is recorded, then passed on to the
// handler installed before. Installed once, in a program's main, before the first engine.
class QmlWarningWatch
{
public:
    static void install();
    // The lines recorded since the last call.
    static QStringList take();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
};

// Fails every test in whose run a QML warning was logged, naming the lines. Appended to the
// listeners, so the failure counts for the test that logged them.
void failTestsOnQmlWarnings();

} // namespace quillmoss::test
