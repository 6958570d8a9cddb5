#pragma once

#include "platform/Platform.h"
#include "platform/PropertyValue.h"
#include "platform/SystemPaths.h"
#include "records/AppNameCleaning.h"
#include "records/BundleFacts.h"
#include "records/InstalledApp.h"
#include "records/RecordEnums.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <mutex>
#include <optional>

namespace quillmoss {

class SetappFolders;

// The inventory of installed apps: finds the app bundles in the application folders and reads
// each into an InstalledApp. It only reads other apps' bundles, never writes to one, never starts
// a process and never touches the network. Bundles are outside input: a bundle that cannot be
// read is passed over, so a scan never fails, it only finds fewer apps.
//
// Everything here is blocking file-system work, safe to call from any thread.
namespace AppScanner {

// A scanner of one Mac: where its folders are and how other apps' preferences are read. The
// update check holds one for the program's life.
class Scanner
{
public:
    // Looks under the system root of `paths` and in `homeFolder`; reads other apps' preferences
    // through `openDomain` (only when beta channels are followed; it must be safe from any
    // thread); never lists the bundle whose identifier is `ownBundleIdentifier` (empty: nothing
    // is left out for that reason).
    Scanner(SystemPaths paths, QString homeFolder, DomainOpener openDomain,
            QString ownBundleIdentifier = UserDefaults::standardDomain());
    // The platform's paths and domains, the current user's home folder.
    explicit Scanner(const Platform &platform);

    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    // "/Applications", "/Applications/Utilities" (both under the system root) and
    // "<home>/Applications", those that exist when first asked. Kept for the scanner's life: a
    // folder created later is scanned only by a new scanner.
    QList<QUrl> roots() const;
    // The same roots as folder paths.
    QStringList rootFolders() const;

    // One app per bundle identifier, sorted by name (localized, case-insensitive). A copy in an
    // earlier root wins whatever its version; within a root the copy nearer the root wins; at
    // equal depth the newer version wins, and on equal versions the copy read first.
    QList<InstalledApp> scanAll(bool followBetaChannels) const;

    // Nothing when the bundle is to be skipped: no readable, non-empty Info.plist dictionary, no
    // text identifier, this program itself, a system app (really under "/System/" and not from
    // the App Store), or background-only without a feed key.
    std::optional<InstalledApp> readApp(const QUrl &url, bool followBetaChannels) const;

private:
    // readApp of a bundle at `path`; `resolvedPath` is that path with links resolved when the
    // caller knows it, else empty.
    std::optional<InstalledApp> readBundle(const QString &path, const QString &resolvedPath, bool followBetaChannels,
                                           const SetappFolders &setappFolders) const;
    bool isSystemApp(const QString &resolvedPath) const;

    SystemPaths m_paths;
    QString m_homeFolder;
    DomainOpener m_openDomain;
    QString m_ownBundleIdentifier;
    // The system folder with links resolved, ending in "/".
    QString m_systemPrefix;
    mutable std::once_flag m_rootsOnce;
    mutable QList<QUrl> m_roots;
};

// The bundle URLs in `folder` (a root has depth 0): "*.app" entries are taken and never
// entered; other folders are entered down to two levels below a root. Hidden entries and
// symbolic links to folders are not entered.
QList<QUrl> appURLs(const QUrl &folder, int depth);

// The inner app of a wrapped iOS app (`url`/WrappedBundle, links resolved, ending ".app").
std::optional<QUrl> wrappedBundleURL(const QUrl &url);

} // namespace AppScanner

} // namespace quillmoss
