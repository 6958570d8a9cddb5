#include "HelperStandIn.h"

#include <QCoreApplication>

namespace quillmoss::test {

QString helperStandInTool()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quillmoss-test-helper");
}

bool startHelperStandIn(QProcess &process, const QString &executable, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(executable, arguments);
    if (!process.waitForStarted(5000))
        return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(5000))
            return false;
    }
    return process.readLine().trimmed() == "ready";
}

} // namespace quillmoss::test
