#pragma once

#include "catalogs/CaskIndexLoader.h"
#include "catalogs/MASCatalog.h"
#include "checker/CheckerServices.h"
#include "checker/UpdateChecker.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/SourcesList.h"
#include "platform/Platform.h"
#include "records/AppScanner.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

// Where the public services are, or the sample's feed server standing in for all of them.
struct CheckServices {
    QList<QSslCertificate> extraAuthorities;
    QString caskIndexHost = quillmoss::CaskIndexLoader::defaultHost();
    QString sourcesKey = quillmoss::SourcesList::builtInPublicKey();
    QUrl sourcesUrl = quillmoss::SourcesList::defaultDocumentUrl();
    QUrl gitHubOrigin = quillmoss::GitHubCatalog::defaultOrigin();
    quillmoss::MASCatalog::Settings appStore = quillmoss::MASCatalog::defaultSettings();

    static CheckServices sample(const quillmoss::test::SampleFeeds &feeds);
};

// The update check of one Mac with everything it runs on; it must outlive every check.
class MacChecker
{
public:
    MacChecker(const quillmoss::SystemPaths &paths, const QString &home, const quillmoss::SystemFacts &facts,
               const CheckServices &where);

    // Built with the default settings; a scan sets its own.
    const quillmoss::UpdateChecker &checker() const { return m_checker; }
    const quillmoss::AppScanner::Scanner &scanner() const { return m_scanner; }

private:
    quillmoss::Platform m_platform;
    quillmoss::NetworkHttpClient m_client;
    quillmoss::FeedSession m_session;
    quillmoss::CaskIndexLoader m_caskIndex;
    quillmoss::SourcesList m_sources;
    quillmoss::AppScanner::Scanner m_scanner;
    quillmoss::CheckerServices m_services;
    quillmoss::UpdateChecker m_checker;
};

// Writes the sample Mac into `folder` and keeps the caches, preferences and trust store that
// a check of it uses there too, so it neither reads nor replaces the user's own. Nothing (after
// saying why on stderr) when that fails.
std::optional<quillmoss::test::SampleMac> prepareSampleMac(const QTemporaryDir &folder,
                                                           const quillmoss::test::SampleFeeds &feeds);
