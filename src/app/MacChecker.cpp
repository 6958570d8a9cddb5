#include "MacChecker.h"

namespace quillmoss {

MacChecker::MacChecker(const SystemPaths &paths, const QString &home, const SystemFacts &facts,
                       const ServiceAddresses &where)
    : m_platform(Platform::createDefault())
    , m_client(where.extraAuthorities)
    , m_session(m_client, facts)
    , m_caskIndex(m_client, m_platform.clock, m_platform.folders, where.caskIndexHost)
    , m_sources(m_client, m_platform.clock, m_platform.folders, where.sourcesKey, where.sourcesUrl)
    , m_scanner(paths, home, m_platform.openDomain)
    , m_services{&m_scanner, paths, &facts, &m_caskIndex, &m_sources}
{
    m_checker.metadataSession = &m_session;
    m_checker.gitHubOrigin = where.gitHubOrigin;
    m_checker.appStore = where.appStore;
    m_checker.services = &m_services;
}

} // namespace quillmoss
