/*
 * Works out the sentences under the header from the record and its context, without changing
 * either. One base explanation is chosen first, by tests whose order decides which case wins.
 * Warnings are then mostly put in front of it one after another, so a step that runs later ends up
 * higher in the list. The result is cut from the end to five lines, which makes the order of the
 * steps in statusLines also the order of importance.
 */
#include "ui/detail/DetailStatusLines.h"

#include "records/AppRecord.h"
#include "records/VersionDisplay.h"
#include "tools/MajorUpgrade.h"
#include "ui/detail/DetailHeaderTexts.h"

#include <QCoreApplication>

namespace quillmoss::DetailStatusLines {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// Kept in one place because statusLines takes this sentence out again by comparing its text;
// wording it separately anywhere would leave it standing beside a warning that contradicts it.
QString latestRecognized()
{
    return tr("On the latest recognized version.");
}

// The app's newest entry that is not about its data.
const HistoryEntry *newestAppEntry(const AppRecord &record, const DetailContext &context)
{
    // Returns the first match, so it relies on the context's history being ordered newest first.
    for (const HistoryEntry &entry : context.history) {
        if (entry.itemID == record.id() && entry.kind != HistoryEntry::Kind::data)
            return &entry;
    }
    return nullptr;
}

} // namespace

QStringList explanationLines(const AppRecord &record, const DetailContext &context)
{
    using DetailHeaderTexts::offersUpdateHere;
    if (!offersUpdateHere(record)) {
        // Exclusion is tested before the missing source, so an excluded app that also has no
        // source is told only that it can be restored.
        if (context.ignored)
            return {tr("Updates are excluded. You can restore this app anytime.")};
        if (DetailHeaderTexts::isNotTracked(record, context.ignored))
            return {tr("Quillmoss can’t check this app for updates: it has no update feed of its own, isn’t in "
                       "Homebrew, and doesn’t come from the App Store or GitHub."),
                    tr("Ask for support and Quillmoss can learn where its updates come from. Mention where you "
                       "downloaded it.")};
        QStringList lines{latestRecognized()};
        lines.append(record.app.source == UpdateSource::selfUpdating
                         ? tr("It updates itself, or through its own app, so Quillmoss leaves it alone. Nothing to "
                              "do here.")
                         : tr("Quillmoss checks it on schedule."));
        if (context.canRollBack)
            lines.append(tr("A previous rollback backup is stored on disk and available to restore."));
        return lines;
    }
    // Read without a check: offersUpdateHere must hold only for records that carry an update.
    const AvailableUpdate &update = *record.update;
    // A rollback hold outranks the reasons below, so a held app hears about the pause and not
    // about how its update would install.
    if (context.rollbackHeld)
        return {tr("Rolled back to the installed version. Automatic updates are paused for this app."),
                tr("Choose Update when you’re ready to move forward again.")};
    if (update.manualReason) {
        // Each listed reason returns its own text; any other value would fall through to the
        // general cases below.
        switch (*update.manualReason) {
        case ManualReason::newMajorApp:
            return {tr("This version comes as a separate app, so it installs next to the one you have. Download it "
                       "yourself.")};
        case ManualReason::noDeveloperSignature:
            return {tr("No developer signature, so Quillmoss can’t check the download. Download it yourself.")};
        case ManualReason::ownInstaller:
            return {tr("It uses its own installer, so Quillmoss doesn’t run it. Open the app to update, or download "
                       "it from its developer.")};
        }
    }
    if (context.canUpdateInApp && update.takesOverCopy.value_or(false))
        return {tr("It was installed from its developer’s site. Updating lets Homebrew manage it from now on; "
                   "Quillmoss asks first.")};
    if (update.isManual())
        return {tr("A newer release is available, but no safe macOS download was found."),
                tr("Open the release page to update it manually.")};
    if (!update.releaseNotesHTML)
        return {};
    // At most three lines are shown; notes still being converted have no value yet and give an
    // empty list, not a placeholder.
    return context.releaseNoteLines.value_or(QStringList()).mid(0, 3);
}

std::optional<UpdateVerification> latestVerification(const AppRecord &record, const DetailContext &context)
{
    const HistoryEntry *entry = newestAppEntry(record, context);
    if (!entry || std::holds_alternative<HistoryEntry::Outcome::Failed>(entry->outcome.value))
        return std::nullopt;
    // The entry may name its version in either form, the display version or the installed version
    // text; if neither matches, its checks were made on another version than the one on disk.
    if (entry->to != displayVersion(record.app.shortVersion, record.app.buildVersion)
        && entry->to != record.installedVersionText())
        return std::nullopt;
    return entry->verification;
}

bool isClean(const UpdateVerification &verification)
{
    // The two optional checks count as passed when they were not recorded, so only an explicit
    // false there makes the result unclean.
    return verification.signatureValid && verification.sameBundleID && verification.sameDeveloper.value_or(true)
           && verification.gatekeeperAccepted.value_or(true);
}

QStringList statusLines(const AppRecord &record, const DetailContext &context)
{
    const bool here = DetailHeaderTexts::offersUpdateHere(record);
    QStringList lines = explanationLines(record, context);
    // A skipped release gets only the skip line, even if it is also a major one.
    if (context.skipped)
        lines.prepend(
            tr("You skipped %1. Quillmoss will show the next release as usual.").arg(record.updateVersionText()));
    else if (record.update && isMajorUpgrade(record.app.shortVersion, record.update->shortVersion, context.year))
        lines.prepend(tr("A new major version. How the app works, or its license, may change."));
    // Without an offered update the base text may claim the app is on the latest version, which a
    // block leaves unfounded, so that sentence goes.
    if (record.blocked) {
        lines.prepend(record.blocked->message());
        if (!here)
            lines.removeAll(latestRecognized());
    }
    // The update is dereferenced inside, which is why this also requires that one is offered here.
    // A failure counts only if it was for the release offered now; a failed try at an older one is
    // left out.
    if (const HistoryEntry *entry = newestAppEntry(record, context); entry && here) {
        const auto *failed = std::get_if<HistoryEntry::Outcome::Failed>(&entry->outcome.value);
        if (failed && (entry->to == record.updateVersionText() || entry->to == record.update->shortVersion))
            lines.prepend(tr("Last try didn’t install: %1").arg(failed->reason));
    }
    // A failed newest entry yields no verification, so this line and the failed try above never
    // appear together.
    if (const std::optional<UpdateVerification> verification = latestVerification(record, context);
        verification && !isClean(*verification))
        lines.prepend(verification->summary());
    if (record.checkFailed.value_or(false) && !here) {
        lines.removeAll(latestRecognized());
        lines.prepend(tr("Its update source didn’t answer on the last check. Quillmoss will try again next time."));
    }
    if (record.retirement) {
        // With a block the explanation goes second, below the line then on top; otherwise it
        // leads. The qMin keeps the index within a list that might be empty.
        if (const std::optional<QString> explanation = record.retirement->explanation())
            lines.insert(record.blocked ? qMin<qsizetype>(1, lines.size()) : 0, *explanation);
    }
    if (record.needsRosetta.value_or(false))
        lines.append(tr("Built for Intel, so it runs through Rosetta. Apple is phasing Rosetta out, so check whether "
                        "the developer offers an Apple silicon version."));
    // Drops from the end: three note lines plus a block, a failed try and a retirement make six,
    // so the third note line goes. The Rosetta line, appended last, is the first to be lost.
    if (lines.size() >= 6)
        lines = lines.mid(0, 5);
    return lines;
}

} // namespace quillmoss::DetailStatusLines
