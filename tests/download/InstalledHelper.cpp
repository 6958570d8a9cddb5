#include "InstalledHelper.h"

#include "download/HelperProtocol.h"
#include "support/TestEnvironment.h"

#include <unistd.h>

namespace quillmoss::test {

InstalledHelper::InstalledHelper()
    : m_paths(systemRoot())
    , m_coordinator(systemRoot() + QStringLiteral("/Applications/Quillmoss.app"), m_paths, m_installer)
    , m_endpoint(endpointFor(m_paths))
    , m_process(m_endpoint)
{
    m_coordinator.setEndpoint(m_endpoint);
}

bool InstalledHelper::start()
{
    return TestHelper::copyTool(m_coordinator.bundledHelper()) && TestHelper::copyTool(m_coordinator.installedHelper())
           && m_process.start();
}

HelperConnection::Endpoint InstalledHelper::endpointFor(const SystemPaths &paths)
{
    HelperConnection::Endpoint endpoint = HelperProtocol::endpoint(paths);
    // The stand-in runs as whoever runs the tests; the app's own default is root.
    endpoint.uid = ::getuid();
    return endpoint;
}

} // namespace quillmoss::test
