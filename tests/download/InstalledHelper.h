#pragma once

#include "download/PrivilegedHelperCoordinator.h"
#include "platform/SystemPaths.h"
#include "support/FakeHelperInstaller.h"
#include "support/TestHelper.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace quillmoss::test {

// The privileged helper of the test's system root, installed as the app carries it and
// running: the stand-in answers each command as scripted (success unless told otherwise) and
// keeps every message it received.
class InstalledHelper
{
public:
    InstalledHelper();

    // Installs and starts the helper; false when it did not come up.
    bool start();

    PrivilegedHelperCoordinator &coordinator() { return m_coordinator; }
    void setScript(const TestHelperScript &script) { m_process.setScript(script); }
    // The messages it received, in order.
    QList<QJsonObject> frames() const { return m_process.frames(); }

private:
    static HelperConnection::Endpoint endpointFor(const SystemPaths &paths);

    SystemPaths m_paths;
    FakeHelperInstaller m_installer;
    PrivilegedHelperCoordinator m_coordinator;
    HelperConnection::Endpoint m_endpoint;
    TestHelper m_process;
};

} // namespace quillmoss::test
