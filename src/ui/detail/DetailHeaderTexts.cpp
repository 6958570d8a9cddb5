/*
 * Words the detail header: the status over the name, the version change with its tags, the size
 * and release date, and the notes on Setapp and automatic updates. offersUpdateHere is the shared
 * gate, and statusWord and versionChange dereference the record's update after passing it. The
 * functions keep no state and take the locale, zone and year from the context.
 */
#include "ui/detail/DetailHeaderTexts.h"

#include "core/VersionComparator.h"
#include "records/AppRecord.h"
#include "records/SkeletonDateText.h"
#include "tools/MajorUpgrade.h"

#include <QCoreApplication>

namespace quillmoss::DetailHeaderTexts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

bool offersUpdateHere(const AppRecord &record)
{
    return record.update.has_value() && !record.app.isSetappManaged();
}

bool isNotTracked(const AppRecord &record, bool ignored)
{
    return !record.update && record.app.source == UpdateSource::unknown && !ignored;
}

QString statusWord(const AppRecord &record, const DetailContext &context)
{
    // The first match wins from here down, so the user's own choice to ignore or skip outranks
    // whatever the update is.
    if (context.ignored)
        return tr("Ignored");
    if (context.skipped)
        return tr("Skipped version");
    if (isNotTracked(record, context.ignored))
        return tr("Can’t update yet");
    // Past this branch the update is known to hold a value.
    if (!offersUpdateHere(record)) {
        if (record.app.source == UpdateSource::selfUpdating)
            return tr("Updates itself");
        if (record.checkFailed.value_or(false))
            return tr("Couldn’t check");
        return tr("Up to date");
    }
    const AvailableUpdate &update = *record.update;
    // Security comes ahead of the prerelease test, so a beta that fixes a security hole reads
    // "Critical update".
    if (update.isSecurityFix)
        return tr("Critical update");
    if (update.prerelease.value_or(false))
        return tr("Beta update");
    // This particular reason is tested before the general manual case so that it keeps its own
    // wording.
    if (update.manualReason == ManualReason::newMajorApp)
        return tr("New major version");
    if (update.isManual())
        return tr("Manual update available");
    // The update's channel overrides the app's. "Stable" in any letter case falls through to the
    // plain text, while "nightly" gives "nightly update".
    const std::optional<QString> channel = update.channel ? update.channel : record.app.channel;
    if (channel && channel->toLower() != QLatin1String("stable"))
        return tr("%1 update").arg(*channel);
    return tr("Update available");
}

std::optional<DetailVersionChange> versionChange(const AppRecord &record, const DetailContext &context)
{
    if (!offersUpdateHere(record))
        return std::nullopt;
    DetailVersionChange change{.installed = record.installedVersionText(),
                               .offered = record.updateVersionText(),
                               .tags = {},
                               .waitNote = context.autoUpdateNote};
    // The tags are independent: an update can carry both, with Major first.
    if (isMajorUpgrade(record.app.shortVersion, record.update->shortVersion, context.year))
        change.tags.append({tr("Major"), tr("A new major version. How the app works, or its license, may change.")});
    if (record.update->via == UpdateSource::macAppStore && context.canUpdateInApp)
        change.tags.append(
            {tr("App Store"),
             tr("App Store updates in Quillmoss are new. Something off? Report it from the app’s page.")});
    return change;
}

QString releaseDateText(const AppRecord &record, const DetailContext &context)
{
    // An undated update makes the size line end in "released recently".
    if (!record.update || !record.update->publishedAt)
        return tr("recently");
    return formatBySkeleton(record.update->publishedAt->toDateTime(), u"MMMd", context.locale, context.zone);
}

QString sizeAndReleaseText(const AppRecord &record, const DetailContext &context)
{
    QStringList parts;
    if (!context.sizeText.isEmpty())
        parts.append(context.sizeText);
    // Added without a condition, so the line is not empty even when the size is unknown.
    parts.append(tr("released %1").arg(releaseDateText(record, context)));
    return parts.join(QStringLiteral(" · "));
}

QString installedLine(const AppRecord &record)
{
    // toLocalFile() is empty for a URL that is not a local file, so such a location is written as
    // the URL.
    const QString path = record.app.path.isLocalFile() ? record.app.path.toLocalFile() : record.app.path.toString();
    return path + QStringLiteral(" · ") + record.sourceLabel();
}

std::optional<QString> setappNewerText(const AppRecord &record)
{
    if (!record.managedNewerVersion)
        return std::nullopt;
    const QString cleaned = VersionComparator::normalized(*record.managedNewerVersion);
    // Normalizing can leave nothing of an unusual version text; the developer's own spelling is
    // shown then.
    const QString version = cleaned.isEmpty() ? *record.managedNewerVersion : cleaned;
    return tr("%1 available from the developer. Setapp ships it when it’s ready.").arg(version);
}

QString automaticUpdateNote(const DetailContext &context)
{
    // A manual-only app or a held rollback outranks the autonomy setting, which describes apps
    // free to install on their own.
    if (context.manualOnly || context.rollbackHeld)
        return tr("Its updates show here and install when you choose.");
    if (context.autonomy == AutonomyLevel::securityOnly)
        return tr("Critical updates for it install on their own.");
    return tr("Its updates install on their own, as set in Settings.");
}

} // namespace quillmoss::DetailHeaderTexts
