#pragma once

#include "platform/Ed25519KeyPair.h"
#include "records/RecordEnums.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quillmoss::test {

// An app the scanner should list from the sample Mac, and what it should find out.
struct SampleApp {
    QString bundleIdentifier;
    QString shortVersion;
    UpdateSource source = UpdateSource::unknown;
    // Where the kept copy lies, relative to the system root (a path starting "/Applications")
    // or to the home folder (starting "~/").
    QString location;
    std::optional<QString> updatedBy;
};

// A Mac's application folders written as real bundles: duplicates across roots and
// subfolders, bundles too deep to be found, hidden and background-only apps, a wrapped iOS
// app, Setapp and App Store apps, updaters of the apps' own, nested appcast frameworks,
// Electron and Tauri resources, localized names, thin and fat Mach-O headers, and broken
// bundles. The apps with feeds carry a developer's seal, all but one kept unsealed so that its
// update can only be installed by hand.
struct SampleMac {
    QString systemRoot;
    QString home;
    // The trust store that knows the developer key of the seals ("Library/Security/Quillmoss
    // Trust Store" under the root); the seals count only for a check that reads this store.
    QString trustStore;
    // Every app a scan lists, one per identifier.
    QList<SampleApp> listed;
    // Identifiers of bundles on disk that a scan must leave out.
    QStringList leftOut;
    // The key whose public half this program's own bundle names for its updates; made afresh
    // for every sample, so nothing it signs outlives the process.
    std::optional<Ed25519KeyPair> quillmossKey;

    // Where the apps' feed addresses point unless a feed server is named.
    static QUrl defaultFeedOrigin();

    // Writes the sample under `folder` ("<folder>/root" and "<folder>/home") and describes it.
    // The apps' feed addresses lie below `feedOrigin` (see SampleFeeds). Answers nothing when
    // a file cannot be written.
    static std::optional<SampleMac> write(const QString &folder, const QUrl &feedOrigin = defaultFeedOrigin());
};

// Seals `bundle` with the sample developer's key and team; the key must be in the trust store
// at `trustStore` (SampleMac::write puts it there).
bool sealAsSampleDeveloper(const QString &bundle, const QString &identifier, const QString &trustStore);

// Writes `bytes` at `relativePath` inside `bundle`, making the folders on the way.
bool writeBundleFile(const QString &bundle, const QString &relativePath, const QByteArray &bytes = {});
// Makes a folder at `relativePath` inside `bundle` (a framework, a receipt folder).
bool makeBundleFolder(const QString &bundle, const QString &relativePath);

} // namespace quillmoss::test
