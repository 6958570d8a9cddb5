/*
 * Checks how ToolShell learns the user's login environment and turns it into a search path for
 * tools. Data passes through three stages: a login shell prints its variables between two markers,
 * LoginEnvironment::parse turns that output into a map, and toolSearchPath joins the PATH found
 * there with fixed directories, along which locate looks for a tool. The parsing and path
 * functions are fed literal input, while most ToolShell tests put a fake shell in SHELL and count
 * its recorded calls. SHELL has to be set before a ToolShell is first asked anything, because
 * later questions get the answer it kept.
 */
#include "platform/SystemPaths.h"
#include "support/FakeLoginShell.h"
#include "support/FakeTools.h"
#include "support/Printers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "tools/LoginEnvironment.h"
#include "tools/ToolSearchPath.h"
#include "tools/ToolShell.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

using Environment = LoginEnvironment::Environment;

// Ends each piece with a NUL, the last one included, which is the layout env -0 prints: {"A=1",
// "B=2"} becomes A=1, NUL, B=2, NUL. The NUL has to be appended as a char of its own, because a
// piece is read as a C string and would stop at one written inside it.
QByteArray nulJoined(std::initializer_list<const char *> pieces)
{
    QByteArray joined;
    for (const char *piece : pieces)
        joined.append(piece).append('\0');
    return joined;
}

// mkpath also creates missing parents and succeeds when the folder already exists, so asking twice
// for the same name does no harm.
QString makeFolder(const QString &relative)
{
    const QString path = test::testRoot() + u'/' + relative;
    QDir().mkpath(path);
    return path;
}

// Permissions are set after the content is written, so a file can end up without the execute bit
// whatever writeFile gave it. The content is a valid script, which leaves the permission as the
// one thing that tells these files apart.
void makeFile(const QString &path, QFile::Permissions permissions)
{
    test::writeFile(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, permissions);
}

} // namespace

TEST(LoginEnvironment, KeepsTheVariablesBetweenTheMarkersLastOneWinning)
{
    struct Case {
        const char *name;
        QByteArray output;
        Environment expected;
    };
    // In the first row an entry is split at its first equals sign, so B keeps x=y. NOEQ has no
    // sign and =z has no name, so both are dropped, PWD goes as bookkeeping, and the later A=2
    // replaces A=1. EMPTY= further down stays, since an empty value is still a value. With fewer
    // than two markers the result is empty, even if whole entries follow the first.
    const Case cases[] = {
        {"greeting, entries, bookkeeping and broken entries",
         "Welcome back!\n__QUILLMOSS_ENV__" + nulJoined({"A=1", "B=x=y", "NOEQ", "=z", "PWD=/tmp", "A=2"})
             + "__QUILLMOSS_ENV__",
         {{QStringLiteral("A"), QStringLiteral("2")}, {QStringLiteral("B"), QStringLiteral("x=y")}}},
        {"what follows the second marker is ignored",
         "__QUILLMOSS_ENV__" + nulJoined({"PATH=/a:/b"}) + "__QUILLMOSS_ENV__" + nulJoined({"LATE=1"}),
         {{QStringLiteral("PATH"), QStringLiteral("/a:/b")}}},
        {"the shell's bookkeeping is left out",
         "__QUILLMOSS_ENV__" + nulJoined({"_=/usr/bin/env", "OLDPWD=/", "SHLVL=2", "EMPTY="}) + "__QUILLMOSS_ENV__",
         {{QStringLiteral("EMPTY"), QString()}}},
        {"a value may hold a line break",
         "__QUILLMOSS_ENV__" + nulJoined({"MULTI=a\nb"}) + "__QUILLMOSS_ENV__",
         {{QStringLiteral("MULTI"), QStringLiteral("a\nb")}}},
        {"bad UTF-8 becomes replacement characters",
         "__QUILLMOSS_ENV__" + nulJoined({"NAME=caf\xff"}) + "__QUILLMOSS_ENV__",
         {{QStringLiteral("NAME"), QStringLiteral("caf\uFFFD")}}},
        {"one marker", "__QUILLMOSS_ENV__" + nulJoined({"A=1"}), {}},
        {"no marker", nulJoined({"A=1"}), {}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoginEnvironment::parse(c.output), c.expected);
    }
}

// An empty environment must count as an answer. If it were taken for "not loaded yet", a shell
// that prints nothing useful would be started again at each question.
TEST(ToolShellLogin, RunsTheShellOnceAndKeepsEvenAnEmptyAnswer)
{
    struct Case {
        const char *name;
        QByteArray printed;
        Environment expected;
    };
    const Case cases[] = {
        {"only one marker", "__QUILLMOSS_ENV__A=1", {}},
        {"two markers",
         "__QUILLMOSS_ENV__" + nulJoined({"A=1"}) + "__QUILLMOSS_ENV__",
         {{QStringLiteral("A"), QStringLiteral("1")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeTools tools;
        test::ScopedEnv shellVariable("SHELL", test::fakeShell(tools, c.printed));
        ToolShell shell{SystemPaths()};
        EXPECT_EQ(QCoro::waitFor(shell.loginEnvironment()), c.expected);
        EXPECT_EQ(QCoro::waitFor(shell.loginEnvironment()), c.expected);
        // The search path needs the login PATH, so it draws on the same kept environment. The path
        // itself does not matter here, just that asking for it starts no second shell.
        QCoro::waitFor(shell.searchPath());
        EXPECT_EQ(tools.calls(QStringLiteral("loginsh")).size(), 1);
    }
}

TEST(ToolShellLogin, CallersArrivingDuringTheFirstLoadShareIt)
{
    test::FakeTools tools;
    const QByteArray printed = "__QUILLMOSS_ENV__" + nulJoined({"A=1"}) + "__QUILLMOSS_ENV__";
    // The fake shell sleeps 300 ms, which keeps the first load unfinished while the two other
    // questions are asked.
    test::ScopedEnv shellVariable(
        "SHELL",
        tools.add(QStringLiteral("loginsh"), {.standardOutput = printed, .sleep = std::chrono::milliseconds(300)}));
    ToolShell shell{SystemPaths()};
    // All three are started before any is waited for. Waiting on the first straight away would
    // finish the load, and the test would then cover the kept answer instead of a shared load.
    auto first = shell.loginEnvironment();
    auto second = shell.searchPath();
    auto third = shell.loginEnvironment();
    EXPECT_EQ(QCoro::waitFor(first).value(QStringLiteral("A")), QStringLiteral("1"));
    QCoro::waitFor(second);
    EXPECT_EQ(QCoro::waitFor(third).value(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(tools.calls(QStringLiteral("loginsh")).size(), 1);
}

TEST(ToolShellLogin, AsksTheShellForALoginEnvironmentInItsOwnTerms)
{
    // printf '%s' prints the marker without a line feed, which would otherwise become part of the
    // first variable's name. With -0 the entries end in NUL, so a value may contain line breaks.
    // The full path to env makes the command independent of whatever PATH the user's profile sets.
    const QString script =
        QStringLiteral("printf '%s' '__QUILLMOSS_ENV__'; /usr/bin/env -0; printf '%s' '__QUILLMOSS_ENV__'");
    struct Case {
        const char *name;
        QString toolName;
        // When false, SHELL is left unset and the default shell has to be found instead.
        bool shellSet;
        QStringList arguments;
    };
    const Case cases[] = {
        {"zsh when SHELL is not set",
         QStringLiteral("zsh"),
         false,
         {QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-c"), script}},
        {"fish takes no -i", QStringLiteral("fish"), true, {QStringLiteral("-l"), QStringLiteral("-c"), script}},
        {"any other shell",
         QStringLiteral("bash"),
         true,
         {QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-c"), script}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeTools tools;
        const QString fake = test::fakeShell(tools, "", c.toolName);
        // Stays without a value in the zsh row, which is how ScopedEnv is told that SHELL should
        // not be set.
        std::optional<QString> shellValue;
        if (c.shellSet) {
            shellValue = fake;
        } else {
            // The default shell is a macOS path, looked up under the system root.
            QDir().mkpath(test::systemRoot() + QStringLiteral("/bin"));
            ASSERT_TRUE(QFile::link(fake, test::systemRoot() + QStringLiteral("/bin/zsh")));
        }
        test::ScopedEnv shellVariable("SHELL", shellValue);
        // fromEnvironment makes the default shell resolve under the test's system root, where the
        // link was just placed, and not to the machine's own /bin/zsh.
        ToolShell shell{SystemPaths::fromEnvironment()};
        EXPECT_TRUE(QCoro::waitFor(shell.loginEnvironment()).isEmpty());
        const QList<QStringList> calls = tools.calls(c.toolName);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.first(), c.arguments);
        // The system root outlives this row, and QFile::link fails if the name is already taken.
        // In the rows that made no link there is nothing to remove and the result is ignored.
        QFile::remove(test::systemRoot() + QStringLiteral("/bin/zsh"));
    }
}

// Runs the real bash from start to end, so the script, the flags and the parser are checked
// together against a shell that nobody scripted.
TEST(ToolShellLogin, ARealBashReadsTheUsersProfile)
{
    // The space in the folder name shows that a PATH entry comes through whole.
    const QString folder = makeFolder(QStringLiteral("profile bin"));
    test::writeFile(test::testHome() + QStringLiteral("/.bash_profile"),
                    "export QUILLMOSS_MARK=from-profile\nexport PATH=\"" + QFile::encodeName(folder) + ":$PATH\"\n");
    test::ScopedEnv shellVariable("SHELL", QStringLiteral("/bin/bash"));
    ToolShell shell{SystemPaths()};
    const Environment login = QCoro::waitFor(shell.loginEnvironment());
    EXPECT_EQ(login.value(QStringLiteral("QUILLMOSS_MARK")), QStringLiteral("from-profile"));
    // Bash exports PWD by itself, so its absence shows that the bookkeeping filter works on real
    // output too.
    EXPECT_FALSE(login.contains(QStringLiteral("PWD")));
    const QString path = QCoro::waitFor(shell.searchPath());
    // The profile puts the folder at the front of PATH, and login entries come before the fixed
    // directories, so it must open the search path.
    EXPECT_TRUE(path.startsWith(folder + u':')) << path.toStdString();
}

TEST(ToolSearchPath, LoginEntriesThenTheFixedDirectoriesEachOnceAbsoluteOnly)
{
    // The order matters, because the first directory holding a tool wins: Homebrew's and the
    // user's own folders come before the system's.
    const QStringList fixed = fixedToolDirectories(SystemPaths(), QStringLiteral("/Users/me"));
    EXPECT_EQ(fixed, (QStringList{QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                                  QStringLiteral("/Users/me/.volta/bin"), QStringLiteral("/Users/me/.local/bin"),
                                  QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
                                  QStringLiteral("/sbin")}));
    struct Case {
        const char *name;
        QString loginPath;
        QString expected;
    };
    // In the first row the login PATH gives /usr/bin, /opt/homebrew/bin and /custom. Of the eight
    // fixed directories two are already there, so six are added, nine in all. In the last row ".",
    // "bin" and "~/bin" are dropped because they do not begin with a slash. The tilde is not
    // expanded, and the empty entry after the final colon goes as well.
    const Case cases[] = {
        {"login entries first, repeats and empty entries gone", QStringLiteral("/usr/bin::/opt/homebrew/bin:/custom"),
         QStringLiteral("/usr/bin:/opt/homebrew/bin:/custom:/usr/local/bin:/Users/me/.volta/bin:"
                        "/Users/me/.local/bin:/bin:/usr/sbin:/sbin")},
        {"no login PATH", QString(),
         QStringLiteral("/opt/homebrew/bin:/usr/local/bin:/Users/me/.volta/bin:/Users/me/.local/bin:/usr/bin:/bin:"
                        "/usr/sbin:/sbin")},
        {"relative entries would run programs from our working folder", QStringLiteral(".:bin:~/bin:/custom:/custom:"),
         QStringLiteral("/custom:/opt/homebrew/bin:/usr/local/bin:/Users/me/.volta/bin:/Users/me/.local/bin:"
                        "/usr/bin:/bin:/usr/sbin:/sbin")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolSearchPath(c.loginPath, fixed), c.expected);
    }
}

// The two home folders do not get the system root in front, while the other six do. A home that is
// empty or relative leaves just those six.
TEST(ToolSearchPath, FixedDirectoriesLieUnderTheSystemRootAndTheHome)
{
    const SystemPaths paths(QStringLiteral("/mac"));
    EXPECT_EQ(fixedToolDirectories(paths, QStringLiteral("/home/me")),
              (QStringList{QStringLiteral("/mac/opt/homebrew/bin"), QStringLiteral("/mac/usr/local/bin"),
                           QStringLiteral("/home/me/.volta/bin"), QStringLiteral("/home/me/.local/bin"),
                           QStringLiteral("/mac/usr/bin"), QStringLiteral("/mac/bin"), QStringLiteral("/mac/usr/sbin"),
                           QStringLiteral("/mac/sbin")}));
    // Without a usable home there is nothing to look in under it.
    for (const QString &home : {QString(), QStringLiteral("relative")})
        EXPECT_EQ(fixedToolDirectories(paths, home).size(), 6);
}

TEST(ToolShellLocate, AnswersTheFirstExecutableFileAlongTheSearchPath)
{
    // The four folders are searched in this order, and each of the first two holds a "brew" that
    // must be passed over for a different reason.
    const QString plain = makeFolder(QStringLiteral("plain"));
    const QString folderNamed = makeFolder(QStringLiteral("folder"));
    const QString runnable = makeFolder(QStringLiteral("runnable"));
    const QString later = makeFolder(QStringLiteral("later"));
    makeFile(plain + QStringLiteral("/brew"), QFile::ReadOwner | QFile::WriteOwner);
    // A folder normally carries execute permission too, so a check of that bit alone would wrongly
    // answer with this one.
    QDir().mkpath(folderNamed + QStringLiteral("/brew"));
    makeFile(runnable + QStringLiteral("/brew"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Equally runnable but further along, so it would be the answer if the search did not stop at
    // the first match.
    makeFile(later + QStringLiteral("/brew"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    test::FakeTools tools;
    // Kept in a named variable because the fake login shell is handed a pointer into these bytes.
    const QByteArray path = "PATH=" + QFile::encodeName(QStringList{plain, folderNamed, runnable, later}.join(u':'));
    test::ScopedEnv shellVariable("SHELL", test::fakeLoginShell(tools, {path.constData()}));
    // With the fixed directories under the test's system root, an npm installed on this machine
    // cannot turn up in the answer.
    ToolShell shell{SystemPaths::fromEnvironment()};
    struct Case {
        QString name;
        std::optional<QString> expected;
    };
    // "../runnable/brew" joined to the first folder would reach a file that does run, so a name
    // containing a path has to be refused. An empty name would join to the folder itself and finds
    // nothing either.
    const Case cases[] = {
        {QStringLiteral("brew"), runnable + QStringLiteral("/brew")},
        {QStringLiteral("npm"), std::nullopt},
        {QStringLiteral("../runnable/brew"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(QCoro::waitFor(shell.locate(c.name)), c.expected);
    }
}
