#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss {

// What the program's arguments ask of it. It is read before the single-instance lock and before
// anything needs a display, so that asking for help, or a mistyped option, neither disturbs a
// copy that runs nor aborts where there is no desktop.
struct CommandLine {
    enum class Action { run, printHelp, printVersion, refuse };

    Action action = Action::run;
    // For refuse: one line naming the argument that is wrong.
    QString problem;
};

// `arguments` are the program's, its path first. Besides the program's own options, Qt's own
// are taken (the session manager restores the program with "-session ID"). An argument that is
// neither, or an option without its value, refuses; a mistake comes before a question. What
// the given files hold is checked later, by the options' readers.
CommandLine readCommandLine(const QStringList &arguments);

// The options, as --help prints them: the user's, the ones the system starts the program
// with, the developers' and Qt's.
QString commandLineUsage();

} // namespace quillmoss
