#pragma once

#include "core/FileError.h"
#include "core/Result.h"
#include "download/InstallError.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace quillmoss {

// The Homebrew work an update could not finish in the app, continued in Terminal: the brew
// command lines for the casks, and a script that asks for the administrator password itself,
// runs them, copies all it prints into a log file and leaves its final status in a result file
// that the update queue watches.
namespace TerminalCommandFile {

struct HomebrewRequest {
    QString brewPath;
    QString token;
    // The folder given to brew with "--appdir".
    QString appDirectory;

    friend bool operator==(const HomebrewRequest &, const HomebrewRequest &) = default;
};

size_t qHash(const HomebrewRequest &request, size_t seed = 0);

struct Handoff {
    QUrl scriptURL;
    QUrl resultURL;
    QUrl logURL;
};

// One line per brew and app folder: casks brew already lists are upgraded, the others are
// installed over the copy that is there. Lines are joined with "\n"; no requests give "".
// notActionable, and no line at all, when a request's token is not of Homebrew's form.
Result<QString, InstallError> commandText(const QList<HomebrewRequest> &requests);

// The script running `commandText`'s lines, in the app language of this moment.
QString script(const QString &commandText, const std::optional<QUrl> &resultFile, const std::optional<QUrl> &logFile,
               bool needsAdministrator);

// Writes the script as "Quillmoss Update <UUID>.command" into `folder`, executable by its
// owner only, beside the names of its result and log files (which the script makes).
Result<Handoff, FileError> write(const QString &commandText, const QUrl &folder, bool needsAdministrator);

// Used inside; open for the tests.
QList<QList<HomebrewRequest>> groupRequests(const QList<HomebrewRequest> &requests);
void groupOrder(QList<QList<HomebrewRequest>> &groups);
QString groupCommand(const QList<HomebrewRequest> &group);

} // namespace TerminalCommandFile

} // namespace quillmoss
