#pragma once

#include <QString>

namespace quillmoss {

class SystemPaths;
class TerminalLauncher;

// Handing the user Homebrew's own installer when Homebrew checks are wanted and brew is
// missing: the program never installs Homebrew itself, it opens a terminal running the
// official install script and the user goes on there. Only a user's action starts it, never
// a scan.
namespace LocalBrewScanner {

// The command the terminal runs: bash runs the script text that curl prints. A constant:
// nothing from outside is put into it.
QString homebrewInstallCommand();

// `text` inside an AppleScript string literal: backslashes doubled first, then each double
// quote preceded by a backslash.
QString appleScriptEscaped(const QString &text);
// The AppleScript asking Terminal for a new window that runs `command`, as a Mac hands it to
// osascript.
QString terminalScript(const QString &command);

// Opens the terminal with homebrewInstallCommand() unless brewPath() finds brew. Returns
// once the terminal is started or has failed to start; only the log tells which.
void openHomebrewInstaller(const SystemPaths &paths, const TerminalLauncher &terminal);

} // namespace LocalBrewScanner

} // namespace quillmoss
