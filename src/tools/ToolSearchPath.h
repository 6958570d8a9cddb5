#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss {

class SystemPaths;

// The directories searched after the login shell's own: Homebrew's two prefixes, Volta's and
// the user's local bin under `home`, then the system's. The system ones are macOS paths, found
// under the system root; the ones under an empty or relative home are left out.
QStringList fixedToolDirectories(const SystemPaths &paths, const QString &home);

// The search path with which tools are found and run: the entries of `loginPath` followed by
// `fixedDirectories`, each once (the first wins), joined by ":". Empty and relative entries are
// dropped: a "." would run programs from whatever folder we happen to be in.
QString toolSearchPath(const QString &loginPath, const QStringList &fixedDirectories);

} // namespace quillmoss
