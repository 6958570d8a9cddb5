#pragma once

#include "app/ServiceAddresses.h"
#include "catalogs/CaskIndexLoader.h"
#include "checker/CheckerServices.h"
#include "checker/UpdateChecker.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "feeds/SourcesList.h"
#include "platform/Platform.h"
#include "records/AppScanner.h"

#include <QString>

#include <memory>

namespace quillmoss {

// The update check of one Mac with everything it runs on; it must outlive every check.
class MacChecker
{
public:
    // On the clock, folders and other apps' settings of `platform`, which must outlive it.
    MacChecker(const Platform &platform, const SystemPaths &paths, const QString &home, const SystemFacts &facts,
               const ServiceAddresses &where);
    // On a platform of its own.
    MacChecker(const SystemPaths &paths, const QString &home, const SystemFacts &facts, const ServiceAddresses &where);

    // Built with the default settings; a scan sets its own.
    const UpdateChecker &checker() const { return m_checker; }
    const AppScanner::Scanner &scanner() const { return m_scanner; }
    // The check's catalogues, which the export of a move also reads.
    const CaskIndexLoader &caskIndex() const { return m_caskIndex; }
    SourcesList &sources() { return m_sources; }
    // The feed readers' session, which the move import fetches apps' feeds through.
    const FeedSession &session() const { return m_session; }
    // The client the check's requests go through, shared by the program's other small posts.
    HttpClient &client() { return m_client; }

private:
    MacChecker(std::unique_ptr<Platform> own, const Platform *given, const SystemPaths &paths, const QString &home,
               const SystemFacts &facts, const ServiceAddresses &where);

    std::unique_ptr<Platform> m_own;
    const Platform &m_platform;
    NetworkHttpClient m_client;
    FeedSession m_session;
    CaskIndexLoader m_caskIndex;
    SourcesList m_sources;
    AppScanner::Scanner m_scanner;
    CheckerServices m_services;
    UpdateChecker m_checker;
};

} // namespace quillmoss
