#include "support/Inspector.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace quillmoss::test {

InspectorRun runInspector(const QStringList &arguments, int timeoutMs)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillmoss-inspect");
    if (!QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << "no inspector at " << program.toStdString();
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace quillmoss::test
