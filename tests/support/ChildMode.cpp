#include "support/ChildMode.h"

#include "support/Eventually.h"

#include <QFileInfo>
#include <QProcess>

#include <vector>

namespace quillmoss::test {

namespace {

// Registrations run before main, in any order of files, so the list is made on first use.
std::vector<ChildMode> &modes()
{
    static std::vector<ChildMode> registered;
    return registered;
}

} // namespace

ChildModeRegistration::ChildModeRegistration(ChildMode mode)
{
    modes().push_back(mode);
}

void enterChildModes(int argc, char **argv)
{
    for (const ChildMode mode : modes())
        mode(argc, argv);
}

QString ownExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QByteArray nextLineOf(QProcess &child)
{
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(int(patience.count())))
            return {};
    }
    return child.readLine().chopped(1);
}

bool endsWithin(QProcess &child, int milliseconds)
{
    return child.state() == QProcess::NotRunning || child.waitForFinished(milliseconds);
}

} // namespace quillmoss::test
