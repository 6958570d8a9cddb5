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

namespace quillmoss {

// The update check of one Mac with everything it runs on; it must outlive every check.
class MacChecker
{
public:
    MacChecker(const SystemPaths &paths, const QString &home, const SystemFacts &facts, const ServiceAddresses &where);

    // Built with the default settings; a scan sets its own.
    const UpdateChecker &checker() const { return m_checker; }
    const AppScanner::Scanner &scanner() const { return m_scanner; }

private:
    Platform m_platform;
    NetworkHttpClient m_client;
    FeedSession m_session;
    CaskIndexLoader m_caskIndex;
    SourcesList m_sources;
    AppScanner::Scanner m_scanner;
    CheckerServices m_services;
    UpdateChecker m_checker;
};

} // namespace quillmoss
