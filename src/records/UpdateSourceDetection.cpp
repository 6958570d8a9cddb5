#include "records/UpdateSourceDetection.h"

#include "core/TextCase.h"
#include "records/FolderListing.h"

#include <QFileInfo>
#include <QStringView>

#include <algorithm>

namespace quillmoss::AppScanner {

namespace {

QString under(const QString &folder, QStringView name)
{
    QString path = folder;
    path += u'/';
    return path += name;
}

QString localBundlePath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// An updater's name speaks of updating; a name that also names the appcast framework belongs
// to that framework's own helper, which the appcast tests below account for.
bool namesAnUpdater(const QString &name)
{
    const QString lower = lowercased(name);
    return lower.contains(u"update") && !lower.contains(u"sparkle");
}

bool hasUpdaterKeys(const PropertyValue::Dictionary &info)
{
    if (info.contains(QStringLiteral("KSProductID")) || info.contains(QStringLiteral("KSUpdateURL")))
        return true;
    if (const auto helpers =
            info.value(QStringLiteral("SMPrivilegedExecutables"), PropertyValue(false)).asDictionary()) {
        for (auto label = helpers->keyBegin(); label != helpers->keyEnd(); ++label) {
            if (namesAnUpdater(*label))
                return true;
        }
    }
    return false;
}

bool holdsUpdater(const FolderListing &folder)
{
    return std::any_of(folder.entries().cbegin(), folder.entries().cend(),
                       [](const FolderListing::Entry &entry) { return namesAnUpdater(entry.name); });
}

bool hasUpdaterFile(const QString &bundle)
{
    const QString contents = under(bundle, u"Contents");
    if (holdsUpdater(FolderListing::read(under(contents, u"MacOS")))
        || holdsUpdater(FolderListing::read(under(contents, u"Helpers"))))
        return true;
    // Most bundles have no Library: one look rules out both folders below it.
    const QString libraryPath = under(contents, u"Library");
    const FolderListing library = FolderListing::read(libraryPath);
    for (const QStringView folder : {u"LaunchServices", u"LoginItems"}) {
        if (library.mayHold(folder) && holdsUpdater(FolderListing::read(under(libraryPath, folder))))
            return true;
    }
    return false;
}

// Whether <frameworks>/<name> exists, its link followed; a name the listing lacks is not asked about.
bool hasFramework(const QString &frameworksPath, const FolderListing &frameworks, QStringView name)
{
    return frameworks.mayHold(name) && QFileInfo::exists(under(frameworksPath, name));
}

// What the embedded frameworks say, once the app's own files and keys have said nothing.
UpdateSource frameworkSource(const QString &bundle)
{
    const QString frameworksPath = under(bundle, u"Contents/Frameworks");
    const FolderListing frameworks = FolderListing::read(frameworksPath);
    if (hasFramework(frameworksPath, frameworks, u"Sparkle.framework"))
        return UpdateSource::sparkle;

    // Frameworks that bundle the appcast framework inside themselves.
    static const QStringView nestedPaths[] = {u"Frameworks/Sparkle.framework",
                                              u"Versions/Current/Frameworks/Sparkle.framework",
                                              u"Versions/A/Frameworks/Sparkle.framework"};
    for (const FolderListing::Entry &entry : frameworks.entries()) {
        if (entry.name.contains(u"Sparkle"))
            return UpdateSource::sparkle;
        if (!entry.name.endsWith(u".framework"))
            continue;
        const QString framework = under(frameworksPath, entry.name);
        for (const QStringView nested : nestedPaths) {
            if (QFileInfo::exists(under(framework, nested)))
                return UpdateSource::sparkle;
        }
    }
    if (hasFramework(frameworksPath, frameworks, u"Squirrel.framework")
        || hasFramework(frameworksPath, frameworks, u"Electron Framework.framework"))
        return UpdateSource::selfUpdating;
    return UpdateSource::unknown;
}

} // namespace

bool isAppStoreBundle(const QString &bundlePath)
{
    return QFileInfo::exists(under(bundlePath, u"Contents/_MASReceipt/receipt"))
           || QFileInfo::exists(under(bundlePath, u"Wrapper/iTunesMetadata.plist"));
}

// The order matters: an updater of the app's own outranks an embedded appcast framework.
UpdateSource sourceOutsideTheStore(const QString &bundlePath, const std::optional<QUrl> &feedURL,
                                   const PropertyValue::Dictionary &info)
{
    if (hasUpdaterKeys(info) || hasUpdaterFile(bundlePath))
        return UpdateSource::selfUpdating;
    if (feedURL || info.contains(QStringLiteral("SUVerifyUpdateBeforeExtraction"))
        || info.contains(QStringLiteral("SUPublicEDKey")))
        return UpdateSource::sparkle;
    return frameworkSource(bundlePath);
}

UpdateSource detectSource(const QUrl &bundleURL, const std::optional<QUrl> &feedURL,
                          const PropertyValue::Dictionary &info)
{
    const QString path = localBundlePath(bundleURL);
    if (path.isEmpty()) {
        // Nothing to read: only the keys can speak.
        if (hasUpdaterKeys(info))
            return UpdateSource::selfUpdating;
        return feedURL ? UpdateSource::sparkle : UpdateSource::unknown;
    }
    return isAppStoreBundle(path) ? UpdateSource::macAppStore : sourceOutsideTheStore(path, feedURL, info);
}

bool isAppStoreApp(const QUrl &bundleURL)
{
    const QString path = localBundlePath(bundleURL);
    return !path.isEmpty() && isAppStoreBundle(path);
}

bool updatesItself(const QUrl &bundleURL, const PropertyValue::Dictionary &info)
{
    if (hasUpdaterKeys(info))
        return true;
    const QString path = localBundlePath(bundleURL);
    return !path.isEmpty() && hasUpdaterFile(path);
}

} // namespace quillmoss::AppScanner
