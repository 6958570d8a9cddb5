#include "records/AppRecord.h"

#include "records/AppLocale.h"
#include "records/ByteCountText.h"
#include "records/StoreTool.h"
#include "records/VersionDisplay.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString withBuild(QString version, const std::optional<QString> &build, bool showBuild)
{
    if (showBuild && build)
        version += QStringLiteral(" (") + *build + u')';
    return version;
}

} // namespace

bool AppRecord::opensAppToUpdate() const
{
    return update && update->manualReason == ManualReason::ownInstaller && app.source == UpdateSource::selfUpdating;
}

bool AppRecord::canUpdateInApp() const
{
    return canUpdateInApp(hasStoreTool());
}

bool AppRecord::canUpdateInApp(bool storeToolAvailable) const
{
    if (app.isSetappManaged())
        return false;
    if (!update || update->manualReason)
        return false;
    switch (update->via) {
    case UpdateSource::sparkle:
        return true;
    case UpdateSource::homebrew:
        return !update->isManual();
    case UpdateSource::github:
    case UpdateSource::electronFeed:
    case UpdateSource::tauriFeed:
        return update->downloadURL.has_value();
    case UpdateSource::macAppStore:
        return update->installsInPlaceFromStore() && storeToolAvailable;
    case UpdateSource::selfUpdating:
    case UpdateSource::unknown:
        return false;
    }
    return false;
}

bool AppRecord::showsBuilds() const
{
    return update && update->buildVersion
           && displayVersion(update->shortVersion, std::nullopt) == displayVersion(app.shortVersion, std::nullopt)
           && app.buildVersion != update->buildVersion;
}

QString AppRecord::installedVersionText() const
{
    return withBuild(displayVersion(app.shortVersion, std::nullopt), app.buildVersion, showsBuilds());
}

QString AppRecord::updateVersionText() const
{
    if (!update)
        return installedVersionText();
    return withBuild(displayVersion(update->shortVersion, std::nullopt), update->buildVersion, showsBuilds());
}

std::optional<QString> AppRecord::sizeText(const UserDefaults &appDefaults, const UserDefaults &globalDefaults) const
{
    // An update without sizes says nothing about its download, so the size on disk would mislead.
    const std::optional<qint64> bytes =
        update ? (update->deltaSize ? update->deltaSize : update->downloadSize) : app.sizeOnDisk;
    if (!bytes)
        return std::nullopt;
    return fileByteCount(*bytes, currentAppLocale(appDefaults, globalDefaults));
}

QString AppRecord::actionTitle() const
{
    if (update) {
        if (update->via == UpdateSource::macAppStore && !update->installsInPlaceFromStore())
            return QCoreApplication::translate("Quillmoss", "App Store");
        if (opensAppToUpdate())
            return QCoreApplication::translate("Quillmoss", "Open app");
        if (update->manualReason == ManualReason::newMajorApp
            || update->manualReason == ManualReason::noDeveloperSignature)
            return QCoreApplication::translate("Quillmoss", "Download");
        if (update->isManual())
            return QCoreApplication::translate("Quillmoss", "Open release");
    }
    return QCoreApplication::translate("Quillmoss", "Update");
}

} // namespace quillmoss
