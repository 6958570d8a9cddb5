#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillmoss::test {

// quillmoss-test-helper, built beside the running program: the privileged helper's stand-in.
QString helperStandInTool();

// Starts a helper (the stand-in, or the helper itself in its test form) from `executable` with `arguments` and waits
// for the line that says it listens. False when it did not start or never said so.
bool startHelperStandIn(QProcess &process, const QString &executable, const QStringList &arguments);

} // namespace quillmoss::test
