/*
 * Turns an installed app and its optional update into what a row shows and allows: version, size
 * and source texts, the action button's label, and whether the update can be installed here.
 * Nothing is cached; each call works from the record's current fields. Both version texts ask
 * showsBuilds, so they switch to showing builds together. The update's route, via, can differ from
 * the app's source, so mind which of the two a method asks.
 */
#include "records/AppRecord.h"

#include "records/AppLocale.h"
#include "records/ByteCountText.h"
#include "records/StoreTool.h"
#include "records/UpdateSourceFacts.h"
#include "records/VersionDisplay.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString withBuild(QString version, const std::optional<QString> &build, bool showBuild)
{
    // A missing build leaves the version bare even when builds are wanted: "2.3" with build "230"
    // gives "2.3 (230)", without one just "2.3".
    if (showBuild && build)
        version += QStringLiteral(" (") + *build + u')';
    return version;
}

// The update's channel wins over the app's, since it names the release actually offered; a
// stable channel is what everyone expects and goes unsaid.
QString withChannel(const AppRecord &record, QString label)
{
    std::optional<QString> channel = record.update ? record.update->channel : std::nullopt;
    if (!channel)
        channel = record.app.channel;
    if (!channel || channel->toLower() == QStringLiteral("stable"))
        return label;
    // Both texts go in with one arg call, which substitutes in a single pass, so a "%2" inside the
    // label is not taken for a placeholder.
    return QCoreApplication::translate("Quillmoss", "%1 (%2 channel)").arg(label, *channel);
}

} // namespace

bool AppRecord::opensAppToUpdate() const
{
    return update && update->manualReason == ManualReason::ownInstaller && app.source == UpdateSource::selfUpdating;
}

bool AppRecord::canUpdateInApp() const
{
    // The tool is asked about on every call, whatever the update's route; a caller with many
    // records can ask once and use the other form.
    return canUpdateInApp(hasStoreTool());
}

bool AppRecord::canUpdateInApp(bool storeToolAvailable) const
{
    // Comes before the route is looked at, so a Setapp app is refused even when its update has a
    // download.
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
    // Compares the versions as displayed, not raw. When both display as 2.3, builds 230 and 231
    // give "2.3 (230)" and "2.3 (231)". An installed app without a build also counts as different,
    // and then only the offered text gets brackets.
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
        // The order matters: the specific labels are tried first, since an update that is also
        // manual would otherwise read "Open release".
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

QString AppRecord::sourceLabel() const
{
    // Setapp decides the channel itself, so naming one would mislead.
    if (app.source == UpdateSource::selfUpdating && app.isSetappManaged())
        return QCoreApplication::translate("Quillmoss", "Managed by Setapp");
    return withChannel(*this, UpdateSourceFacts::of(app.source).localizedName());
}

QString AppRecord::updateSourceLabel() const
{
    if (!update)
        return sourceLabel();
    switch (update->via) {
    case UpdateSource::macAppStore:
    case UpdateSource::github:
        return withChannel(*this, UpdateSourceFacts::of(update->via).localizedName());
    case UpdateSource::homebrew:
        if (!update->isManual())
            return withChannel(*this, UpdateSourceFacts::of(update->via).localizedName());
        break;
    case UpdateSource::sparkle:
    case UpdateSource::electronFeed:
    case UpdateSource::tauriFeed:
    case UpdateSource::selfUpdating:
    case UpdateSource::unknown:
        break;
    }
    // A feed names no source of its own beyond the app's, and a manual cask is fetched from
    // wherever the app came from.
    return sourceLabel();
}

bool AppRecord::hasManagedSource() const
{
    // With nothing offered the app's own source decides; with an update its route decides instead,
    // and a manual one is ruled out.
    if (!update)
        return UpdateSourceFacts::of(app.source).automatic;
    return !update->isManual() && UpdateSourceFacts::of(update->via).automatic;
}

} // namespace quillmoss
