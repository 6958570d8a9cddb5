#pragma once

#include "catalogs/CaskIndexLoader.h"
#include "catalogs/MASCatalog.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/SourcesList.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace quillmoss {

// Where the public services the update check asks are, and the authorities trusted beside the
// system's for them: the real ones unless a developer points the program elsewhere.
struct ServiceAddresses {
    QList<QSslCertificate> extraAuthorities;
    QString caskIndexHost = CaskIndexLoader::defaultHost();
    QString sourcesKey = SourcesList::builtInPublicKey();
    QUrl sourcesUrl = SourcesList::defaultDocumentUrl();
    QUrl gitHubOrigin = GitHubCatalog::defaultOrigin();
    MASCatalog::Settings appStore = MASCatalog::defaultSettings();
};

} // namespace quillmoss
