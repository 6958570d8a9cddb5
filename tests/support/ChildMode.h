#pragma once

#include <QByteArray>
#include <QString>

class QProcess;

namespace quillmoss::test {

// A test program can stand in for the app in one of the app's own modes (its askpass client,
// say), so that tests run it as a real child process: a test file registers the mode, and
// main() offers it the arguments before anything else. A mode that recognises them does not
// return; otherwise it returns and the tests run.
using ChildMode = void (*)(int argc, char **argv);

struct ChildModeRegistration {
    explicit ChildModeRegistration(ChildMode mode);
};

void enterChildModes(int argc, char **argv);

// The file this test program runs, as the kernel names it: what a child started in one of
// the modes runs.
QString ownExecutable();

// The next line a child prints, without its line break; empty when none comes within the
// tests' patience (the child ended or hangs).
QByteArray nextLineOf(QProcess &child);

// Whether the child has ended, or ends within `milliseconds`. A read that waited for its output
// can already have seen it end, and QProcess::waitForFinished answers false for such a child.
bool endsWithin(QProcess &child, int milliseconds);

} // namespace quillmoss::test
