#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

using Action = CommandLine::Action;

// What starts the program today starts it still: the user, the autostart entry, the session
// manager restoring it, the end-to-end runs with the developer options and Qt's own options.
TEST(CommandLine, EveryWayTheProgramIsStartedRunsIt)
{
    const QStringList starts[] = {
        {},
        {u"--login-item"_s},
        {u"--extra-ca"_s, u"ca.pem"_s, u"--services"_s, u"services.json"_s, u"--catalogues"_s, u"test.rcc"_s,
         u"--login-item"_s},
        {u"-session"_s, u"10d2a3f-1700000000"_s},
        {u"-platform"_s, u"offscreen"_s, u"--platform"_s, u"xcb:nomitshm"_s, u"-display"_s, u":1"_s},
        {u"-style=Fusion"_s, u"-stylesheet"_s, u"look.qss"_s, u"-reverse"_s, u"-qmljsdebugger=port:3768"_s},
        // A Qt option's value is Qt's, whatever it looks like.
        {u"-qwindowtitle"_s, u"--bogus"_s},
    };
    for (const QStringList &arguments : starts) {
        const CommandLine read = readCommandLine(QStringList{u"/usr/bin/quillmoss"_s} + arguments);
        EXPECT_EQ(read.action, Action::run) << arguments.join(u' ').toStdString() << ": " << read.problem.toStdString();
    }
}

TEST(CommandLine, QuestionsAndMistakesEndTheProgramAndAMistakeComesFirst)
{
    const struct {
        QStringList arguments;
        Action action;
        QString problem;
    } cases[] = {
        {{u"--help"_s}, Action::printHelp, {}},
        {{u"--login-item"_s, u"--help"_s, u"--version"_s}, Action::printHelp, {}},
        {{u"--version"_s}, Action::printVersion, {}},
        {{u"--bogus"_s}, Action::refuse, u"unknown option --bogus"_s},
        {{u"--help"_s, u"--bogus"_s}, Action::refuse, u"unknown option --bogus"_s},
        {{u"-h"_s}, Action::refuse, u"unknown option -h"_s},
        {{u"--login-item=1"_s}, Action::refuse, u"unknown option --login-item=1"_s},
        {{u"-platformx"_s}, Action::refuse, u"unknown option -platformx"_s},
        {{u"-qmljsdebugger"_s}, Action::refuse, u"unknown option -qmljsdebugger"_s},
        {{u"move.json"_s}, Action::refuse, u"unexpected argument move.json"_s},
        {{u"-"_s}, Action::refuse, u"unexpected argument -"_s},
        {{u"--extra-ca"_s}, Action::refuse, u"--extra-ca needs a FILE"_s},
        {{u"--services"_s, u"--login-item"_s}, Action::refuse, u"--services needs a FILE"_s},
        {{u"--catalogues"_s, u""_s}, Action::refuse, u"--catalogues needs a FILE"_s},
        {{u"--quillmoss-askpass"_s}, Action::refuse, u"--quillmoss-askpass needs a SOCKET"_s},
        {{u"--version"_s, u"-session"_s}, Action::refuse, u"-session needs a value"_s},
        // The value of an option is skipped, not read as another option.
        {{u"--services"_s, u"-weird.json"_s, u"--version"_s}, Action::printVersion, {}},
    };
    for (const auto &c : cases) {
        const CommandLine read = readCommandLine(QStringList{u"quillmoss"_s} + c.arguments);
        EXPECT_EQ(read.action, c.action) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(read.problem, c.problem) << c.arguments.join(u' ').toStdString();
    }
}

// The help names every option the program reads, the developers' under a heading of their own,
// each once, and stays within a terminal's width.
TEST(CommandLine, TheUsageNamesEveryOptionOnLinesATerminalShowsWhole)
{
    const QString usage = commandLineUsage();
    for (const QString &option :
         {u"--help"_s, u"--version"_s, u"--login-item"_s, u"--quillmoss-askpass SOCKET"_s, u"--extra-ca FILE"_s,
          u"--services FILE"_s, u"--catalogues FILE"_s, u"-session ID"_s, u"-platform NAME"_s})
        EXPECT_EQ(usage.count(option), 1) << option.toStdString() << "\n" << usage.toStdString();
    const qsizetype developers = usage.indexOf(u"Developer options:\n"_s);
    ASSERT_GE(developers, 0) << usage.toStdString();
    EXPECT_GT(usage.indexOf(u"--extra-ca"_s), developers);
    EXPECT_LT(usage.indexOf(u"--login-item"_s), developers);
    for (const QString &line : usage.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_TRUE(usage.endsWith(u'\n'));
}

} // namespace
