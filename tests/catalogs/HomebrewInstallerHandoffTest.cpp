#include "catalogs/HomebrewInstallerHandoff.h"
#include "catalogs/CatalogsLog.h"
#include "platform/SystemPaths.h"
#include "platform/TerminalLauncher.h"
#include "support/Eventually.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

// What each started terminal found as its standard error. The terminal is started detached,
// so this waits until `expected` of them have written it down.
QList<QByteArray> standardErrors(const QString &folder, qsizetype expected)
{
    QList<QByteArray> targets;
    const auto written = [&] {
        targets.clear();
        for (const QString &name : QDir(folder).entryList(QDir::Files)) {
            QFile file(folder + u'/' + name);
            if (file.open(QIODevice::ReadOnly) && file.readAll().endsWith('\n')) {
                file.seek(0);
                targets.append(file.readAll().trimmed());
            }
        }
        return targets.size() >= expected;
    };
    EXPECT_TRUE(test::eventually(written)) << targets.size() << " of " << expected << " terminals wrote";
    return targets;
}

void placeBrew(const QString &macPath)
{
    const QString path = test::systemRoot() + macPath;
    ASSERT_TRUE(test::writeFile(path, {}));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
}

} // namespace

TEST(HomebrewInstallerHandoff, AsksTerminalToRunTheOfficialInstallScript)
{
    EXPECT_EQ(LocalBrewScanner::terminalScript(LocalBrewScanner::homebrewInstallCommand()),
              QStringLiteral(R"(tell application "Terminal" to do script "/bin/bash -c \"$(/usr/bin/curl -fsSL )"
                             R"(https://raw.githubusercontent.com/Homebrew/install/HEAD/install.sh)\"")"));
}

TEST(HomebrewInstallerHandoff, EscapesBackslashesBeforeQuotes)
{
    struct Case {
        const char *text;
        const char *escaped;
    } const cases[] = {
        {"plain", "plain"},
        {R"(a"b)", R"(a\"b)"},
        {R"(a\b)", R"(a\\b)"},
        // Escaping quotes first would double the backslash it had just added.
        {R"(a\"b)", R"(a\\\"b)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalBrewScanner::appleScriptEscaped(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped))
            << c.text;
}

TEST(HomebrewInstallerHandoff, OpensATerminalEachTimeOnlyWhileBrewIsMissing)
{
    test::FakeTools tools;
    const QString fdFolder = test::testRoot() + QStringLiteral("/stderr");
    QDir().mkpath(fdFolder);
    const QString readlink = QStandardPaths::findExecutable(QStringLiteral("readlink"));
    test::FakeTool tool;
    tool.script = QStringLiteral("'%1' /proc/$$/fd/2 > '%2/'$$\n").arg(readlink, fdFolder).toUtf8();
    tool.standardError = "a complaint nobody reads\n";
    const TerminalLauncher terminal(tools.add(QStringLiteral("terminal"), tool));
    const SystemPaths paths(test::systemRoot());
    test::LogCapture log;

    LocalBrewScanner::openHomebrewInstaller(paths, terminal);
    LocalBrewScanner::openHomebrewInstaller(paths, terminal);

    const QStringList expected = {QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                  LocalBrewScanner::homebrewInstallCommand()};
    EXPECT_EQ(standardErrors(fdFolder, 2), (QList<QByteArray>{"/dev/null", "/dev/null"}));
    EXPECT_EQ(tools.calls(QStringLiteral("terminal")), (QList<QStringList>{expected, expected}));
    EXPECT_TRUE(log.contains(lcHomebrew(), QtInfoMsg, u"Started Homebrew's official installer in Terminal"));

    // Whether to start the terminal is decided, and a start logged, before the call returns:
    // no line means no terminal, with nothing to wait for.
    for (const char *macPath : {"/usr/local/bin/brew", "/opt/homebrew/bin/brew"}) {
        placeBrew(QString::fromLatin1(macPath));
        log.clear();
        LocalBrewScanner::openHomebrewInstaller(paths, terminal);
        EXPECT_FALSE(log.contains(lcHomebrew(), QtInfoMsg, u"Started")) << macPath;
        EXPECT_FALSE(log.contains(lcHomebrew(), QtCriticalMsg, u"Could not start")) << macPath;
    }
}

TEST(HomebrewInstallerHandoff, TerminalThatCannotStartIsOnlyLogged)
{
    const SystemPaths paths(test::systemRoot());
    for (const QString &program : {test::testRoot() + QStringLiteral("/no/terminal"), QString()}) {
        const test::LogCapture log;
        LocalBrewScanner::openHomebrewInstaller(paths, TerminalLauncher(program));
        EXPECT_TRUE(log.contains(lcHomebrew(), QtCriticalMsg, u"Could not start Homebrew installer: "))
            << program.toStdString();
        EXPECT_FALSE(log.contains(lcHomebrew(), QtInfoMsg, u"Started")) << program.toStdString();
    }
}
