/*
 * Gathers the facts of a problem report and lays them out for display. collect() copies them out
 * of the app's record, the history and the system into plain text fields, with two helpers
 * choosing the status text and the address. factRows() works from those fields alone, so a report
 * can be shown without the record it came from. The kind, language, note and e-mail have no row
 * there.
 */
#include "AppReport.h"

#include "ReportHistory.h"
#include "model/ModelUtilities.h"
#include "platform/SystemFacts.h"
#include "records/AppRecord.h"
#include "records/UpdateSourceFacts.h"

namespace quillmoss {

namespace {

QString shownLatestOf(const AppRecord &record)
{
    // The order sets what wins: an offered update is reported even when `checkFailed` is set, and
    // a failed check hides what the source would say. Version 2.4 with build 310 reads "2.4
    // (310)".
    if (record.update) {
        const AvailableUpdate &update = *record.update;
        if (update.buildVersion)
            return update.shortVersion + QLatin1String(" (") + *update.buildVersion + u')';
        return update.shortVersion;
    }
    // An unset flag counts as a check that did not fail.
    if (record.checkFailed.value_or(false))
        return QStringLiteral("couldn't check");
    if (record.app.source == UpdateSource::unknown)
        return QStringLiteral("not supported");
    if (record.app.source == UpdateSource::selfUpdating)
        return QStringLiteral("managed outside Quillmoss");
    return QStringLiteral("up to date");
}

QString sourceURLOf(const AppRecord &record)
{
    // The first address present is taken: the offered download, then the app's feed, then the
    // release notes. Full encoding escapes spaces and non-ASCII characters, so the address stays
    // one unbroken piece of text.
    if (record.update && record.update->downloadURL)
        return record.update->downloadURL->toString(QUrl::FullyEncoded);
    if (record.app.feedURL)
        return record.app.feedURL->toString(QUrl::FullyEncoded);
    if (record.update && record.update->releaseNotesURL)
        return record.update->releaseNotesURL->toString(QUrl::FullyEncoded);
    return {};
}

} // namespace

AppReport AppReport::collect(const AppRecord &record, ReportKind kind, const QList<HistoryEntry> &entries,
                             const SystemFacts &system, const QLocale &locale)
{
    AppReport report;
    report.kind = rawValue(kind);
    report.bundleID = record.app.bundleIdentifier;
    report.appName = record.app.name;
    report.installedVersion = record.app.shortVersion;
    // A missing build becomes empty text, which factRows() takes as the sign to leave out the
    // brackets.
    report.installedBuild = record.app.buildVersion.value_or(QString());
    report.shownLatest = shownLatestOf(record);
    // With an update on offer the source is the one it comes through, which need not be the app's
    // own.
    report.source = UpdateSourceFacts::of(record.update ? record.update->via : record.app.source).labelText();
    if (record.update && record.update->homebrewToken)
        report.source += QStringLiteral(" · ") + *record.update->homebrewToken;
    report.sourceURL = sourceURLOf(record);
    // Looked up by the record's id in entries that must be newest first; an empty result shows as
    // a dash in the rows.
    report.lastError = ReportHistory::lastError(entries, record.id());
    const MacOSVersion macOS = system.macOSVersion();
    report.macOS = QStringLiteral("%1.%2.%3").arg(macOS.major).arg(macOS.minor).arg(macOS.patch);
    report.architecture = system.isAppleSilicon() ? QStringLiteral("Apple silicon") : QStringLiteral("Intel");
    report.appVersion = appVersionString();
    // The language and territory codes, such as "de_DE", not a name to show to the user.
    report.language = locale.name();
    return report;
}

QList<AppReport::FactRow> AppReport::factRows() const
{
    const QString separator = QStringLiteral(" · ");
    QString installed = installedVersion;
    // Version "3.1" with build "3120" becomes "3.1 (3120)".
    if (!installedBuild.isEmpty())
        installed += QLatin1String(" (") + installedBuild + u')';
    QString sourceText = source;
    if (!sourceURL.isEmpty())
        sourceText += separator + sourceURL;
    return {
        {QStringLiteral("App"), appName + separator + bundleID},
        {QStringLiteral("Installed"), installed},
        {QStringLiteral("Quillmoss showed"), shownLatest},
        {QStringLiteral("Source"), sourceText},
        {QStringLiteral("Last error"), lastError.isEmpty() ? QStringLiteral("—") : lastError},
        {QStringLiteral("Mac"), QLatin1String("macOS ") + macOS + separator + architecture},
        {QStringLiteral("Quillmoss"), appVersion},
    };
}

} // namespace quillmoss
