/*
 * Wires the update check to one Mac's platform, network client, catalogues and scanner. Both
 * public constructors end in the private one, which gets either a platform to own or one to
 * borrow. The checker then holds pointers to sibling members.
 */
#include "MacChecker.h"

namespace quillmoss {

MacChecker::MacChecker(const Platform &platform, const SystemPaths &paths, const QString &home,
                       const SystemFacts &facts, const ServiceAddresses &where)
    : MacChecker(nullptr, &platform, paths, home, facts, where)
{}

MacChecker::MacChecker(const SystemPaths &paths, const QString &home, const SystemFacts &facts,
                       const ServiceAddresses &where)
    : MacChecker(std::make_unique<Platform>(Platform::createDefault()), nullptr, paths, home, facts, where)
{}

// Exactly one of own and given is set. m_own is declared before m_platform, so it is already
// filled when the reference is bound to it. The address of facts is kept, so the caller's object
// must outlive this one.
MacChecker::MacChecker(std::unique_ptr<Platform> own, const Platform *given, const SystemPaths &paths,
                       const QString &home, const SystemFacts &facts, const ServiceAddresses &where)
    : m_own(std::move(own))
    , m_platform(given ? *given : *m_own)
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
