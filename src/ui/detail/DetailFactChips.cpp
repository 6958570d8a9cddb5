/*
 * Tells the facts row and the details under it from a record and its context. The verification
 * chip comes from what was already installed, while the others describe an offered update and
 * appear when Quillmoss would install it itself. The details read the context's history, which
 * must be newest first, because the code takes the first entries as the latest.
 */
#include "ui/detail/DetailFactChips.h"

#include "records/AppRecord.h"
#include "records/SkeletonDateText.h"
#include "records/VersionDisplay.h"
#include "ui/detail/DetailHeaderTexts.h"
#include "ui/detail/DetailStatusLines.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillmoss {

namespace {

// Free functions have no QObject translation context, so the one the texts are filed under is
// named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

QVariantMap DetailChip::toVariant() const
{
    return {{QStringLiteral("symbol"), symbol},
            {QStringLiteral("text"), text},
            {QStringLiteral("info"), info},
            {QStringLiteral("muted"), muted}};
}

namespace DetailFactChips {

QList<DetailChip> factChips(const AppRecord &record, const DetailContext &context)
{
    QList<DetailChip> chips;
    // Stands before the early return so that an app with no update on offer can still show it.
    if (const std::optional<UpdateVerification> verification = DetailStatusLines::latestVerification(record, context);
        verification && DetailStatusLines::isClean(*verification))
        chips.append({QStringLiteral("checkmark.seal"), tr("Verified"), verification->summary(), false});
    // The order matters: offersUpdateHere proves that the update holds a value before isManual and
    // the code below dereference it.
    if (!DetailHeaderTexts::offersUpdateHere(record) || record.update->isManual() || context.rollbackHeld)
        return chips;
    const AvailableUpdate &update = *record.update;
    if (update.caskInstaller == CaskInstaller::scriptAsAdmin)
        chips.append({QStringLiteral("lock"), tr("Asks for your password"),
                      tr("Its installer needs your Mac password. Quillmoss asks when it runs and doesn’t keep it."),
                      false});
    chips.append({QStringLiteral("checkmark.shield"), tr("Checked before install"),
                  tr("The download is verified before it is installed."), false});
    QString window = tr("No rollback");
    if (context.keepPreviousVersion)
        window = context.rollbackDays == 14 ? tr("14 days") : context.rollbackDays == 30 ? tr("30 days") : tr("7 days");
    // The chip stays when rollback is off, but subdued, and its tip then says that the previous
    // version is not kept.
    chips.append(
        {QStringLiteral("arrow.uturn.backward"), window, retentionNote(context), !context.keepPreviousVersion});
    // Notes still being read may well say something.
    if (update.releaseNotesHTML && (!context.releaseNoteLines || !context.releaseNoteLines->isEmpty()))
        return chips;
    // Reached when the update carries no notes, or when its notes were read and gave no lines.
    chips.append({QStringLiteral("doc.text"), tr("No release notes"), tr("No release notes were published."), true});
    return chips;
}

QString retentionNote(const DetailContext &context)
{
    if (!context.keepPreviousVersion)
        return tr("The previous version is not kept. Rollback is off in Settings.");
    // The store keeps at least a day whatever the setting says, so the note names that window.
    const int days = qMax(1, context.rollbackDays);
    // The day count goes in as the %n argument, not through arg(), so that Qt can pick the plural
    // form of the translation.
    return QCoreApplication::translate("Quillmoss", "The previous version is kept for %n days, so you can roll back.",
                                       nullptr, days);
}

QString recentLabel(const HistoryEntry &entry, const DetailContext &context)
{
    // The skeleton names the fields wanted and leaves their order to the locale; the zone decides
    // which day a moment near midnight falls on.
    return entry.to + QStringLiteral(" · ")
           + formatBySkeleton(entry.date.toDateTime(), u"MMMd", context.locale, context.zone);
}

std::optional<QString> recentHistoryText(const DetailContext &context)
{
    if (context.history.isEmpty())
        return std::nullopt;
    QStringList labels;
    // mid() copes with shorter lists, so one or two entries simply give fewer labels.
    for (const HistoryEntry &entry : context.history.mid(0, 3))
        labels.append(recentLabel(entry, context));
    return tr("Recent: %1").arg(labels.join(QStringLiteral(" ← ")));
}

std::optional<QString> downloadDetails(const AppRecord &record, const DetailContext &context)
{
    const HistoryEntry *used = nullptr;
    for (const HistoryEntry &entry : context.history) {
        // Entries of another item, data entries and failed attempts say nothing about the bundle
        // on disk. The first entry left is the newest, so the search stops there.
        if (entry.itemID == record.id() && entry.kind != HistoryEntry::Kind::data
            && !std::holds_alternative<HistoryEntry::Outcome::Failed>(entry.outcome.value)) {
            used = &entry;
            break;
        }
    }
    if (!used)
        return std::nullopt;
    // The entry must have led to the version now installed, in either way of writing it. Otherwise
    // the app has changed since, and the line would credit this download for a different build.
    if (used->to != displayVersion(record.app.shortVersion, record.app.buildVersion)
        && used->to != record.installedVersionText())
        return std::nullopt;
    if (!used->verification || !used->verification->downloadURL)
        return std::nullopt;
    const UpdateVerification &verification = *used->verification;
    const QUrl &url = *verification.downloadURL;
    const QString host = url.host(QUrl::FullyEncoded);
    QString lastComponent = QFileInfo(url.path()).fileName();
    // A path of "/files/App.zip" gives "App.zip". One that ends in a slash has no file name and
    // gets "/", which the loop below drops.
    if (lastComponent.isEmpty() && !url.path().isEmpty())
        lastComponent = QStringLiteral("/");
    QStringList source;
    // A URL without a host is written out whole in the host's place.
    for (const QString &part : {host.isEmpty() ? url.toString(QUrl::FullyEncoded) : host, lastComponent}) {
        if (!part.isEmpty() && part != QLatin1String("/"))
            source.append(part);
    }
    QStringList parts{tr("Downloaded from %1").arg(source.join(QStringLiteral(" · ")))};
    // Twelve characters of the checksum are shown, enough to compare by eye. Who checked the
    // download is told when there is no checksum.
    if (verification.sha256)
        parts.append(QStringLiteral("SHA-256 ") + verification.sha256->left(12) + QStringLiteral("…"));
    else if (verification.checkedBy)
        parts.append(tr("Checked by %1").arg(*verification.checkedBy));
    return parts.join(QStringLiteral(" · "));
}

} // namespace DetailFactChips

} // namespace quillmoss
