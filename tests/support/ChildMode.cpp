#include "support/ChildMode.h"

#include <QFileInfo>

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

} // namespace quillmoss::test
