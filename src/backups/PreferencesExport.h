#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace quillmoss {

// An app's preferences domain saved beside a kept version, and put back on a rollback, through
// the system's preferences tool ("/usr/bin/defaults" in the tool table), never through the
// preference files themselves. Each call runs from the main thread and waits for the tool.

// The file a settings folder holds.
inline constexpr const char16_t *preferencesFileName = u"preferences.plist";
// A larger export is not kept: settings that big are more likely junk than preferences.
inline constexpr qint64 maxPreferencesBytes = 2'097'152;
// A tool still running after this is ended and counts as failed.
inline constexpr std::chrono::seconds preferencesToolTimeout{60};

// Runs the tool at `toolPath` with exactly `arguments` and this program's environment, no
// shell, its output read and dropped. True when it started and exited with status 0 in time.
QCoro::Task<bool> runQuietly(QString toolPath, QStringList arguments,
                             std::chrono::milliseconds timeout = preferencesToolTimeout);

// Exports the domain into <settingsFolder>/preferences.plist. True only for a dictionary with
// at least one key in a file of at most maxPreferencesBytes; in every other case the whole
// settings folder is removed, so a kept version has settings only when they are worth restoring.
QCoro::Task<bool> exportPreferences(QString domain, QString settingsFolder, QString toolPath);

// Imports <settingsFolder>/preferences.plist into the domain. False, with no process started,
// when the folder holds no such file.
QCoro::Task<bool> importPreferences(QString domain, QString settingsFolder, QString toolPath);

} // namespace quillmoss
