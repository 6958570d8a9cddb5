#include "checker/UpdateChecker.h"
#include "records/AppScanner.h"
#include "records/BundleFacts.h"
#include "records/MachHeader.h"

#include <QCollator>
#include <QLocale>

#include <limits>

namespace quillmoss {

namespace {

bool isMatchedByReceipt(const AppRecord &record)
{
    return record.matchedByReceipt.value_or(false);
}

bool hasActionableUpdate(const AppRecord &record)
{
    return record.update.has_value() && !record.app.isSetappManaged();
}

// The offered cask token as claims are kept: letter case does not make another cask.
std::optional<QString> claimedToken(const AppRecord &record)
{
    if (!record.update || !record.update->homebrewToken)
        return std::nullopt;
    return record.update->homebrewToken->toLower();
}

// An iPhone or iPad app keeps its real bundle behind a link; its own executable says nothing
// about Rosetta.
bool needsRosetta(const QUrl &bundle)
{
    if (AppScanner::wrappedBundleURL(bundle))
        return false;
    const QSet<CpuType> types = AppScanner::executableCPUTypes(bundle);
    return types.contains(cpuTypeX86_64) && !types.contains(cpuTypeArm64);
}

// The reasons that matter even beside an update the user can install: the next download would
// not pass the system's security check either.
bool warnsBesideUpdate(const QString &reason)
{
    return reason == u"unsigned" || reason == u"fails_gatekeeper_check";
}

qint64 saturatingAdd(qint64 total, qint64 bytes)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    return bytes > largest - total ? largest : total + bytes;
}

} // namespace

QList<AppRecord> UpdateChecker::dropSharedReceiptCasks(QList<AppRecord> records)
{
    QSet<QString> claimed;
    for (const AppRecord &record : std::as_const(records)) {
        if (!isMatchedByReceipt(record)) {
            if (auto token = claimedToken(record))
                claimed.insert(*token);
        }
    }
    // A receipt match is the weakest evidence: it gives way to any other offer of the cask,
    // and the first receipt match keeps the offer from the later ones.
    for (AppRecord &record : records) {
        if (!isMatchedByReceipt(record))
            continue;
        const auto token = claimedToken(record);
        if (!token)
            continue;
        if (claimed.contains(*token)) {
            AppRecord reduced;
            reduced.app = std::move(record.app);
            reduced.matchedByReceipt = true;
            record = std::move(reduced);
        } else {
            claimed.insert(*token);
        }
    }
    return records;
}

QList<AppRecord> UpdateChecker::annotateRecords(QList<AppRecord> records, const HomebrewCatalog &catalog,
                                                bool isAppleSilicon) const
{
    for (AppRecord &record : records) {
        if (isAppleSilicon && needsRosetta(record.app.path))
            record.needsRosetta = true;

        if (!checkHomebrew || record.app.source == UpdateSource::macAppStore)
            continue;
        auto retirement = catalog.retirement(record.app.bundleIdentifier, record.app.path);
        if (!retirement || !retirement->title())
            continue;
        // Beside an update the user can install, most notes would only say the cask is gone.
        if (!hasActionableUpdate(record) || warnsBesideUpdate(retirement->reason))
            record.retirement = std::move(*retirement);
    }
    return records;
}

bool UpdateChecker::recordOrder(const AppRecord &a, const AppRecord &b)
{
    const bool aActionable = hasActionableUpdate(a);
    const bool bActionable = hasActionableUpdate(b);
    if (aActionable != bActionable)
        return aActionable;
    if (aActionable) {
        const bool aFromStore = a.update->via == UpdateSource::macAppStore;
        const bool bFromStore = b.update->via == UpdateSource::macAppStore;
        if (aFromStore != bFromStore)
            return !aFromStore;
        if (a.update->isSecurityFix != b.update->isSecurityFix)
            return a.update->isSecurityFix;
    }
    // A sort compares many pairs; one collator per thread spares building it each time.
    thread_local const QCollator collator = [] {
        QCollator made(QLocale::system());
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a.app.name, b.app.name) < 0;
}

ScanSummary UpdateChecker::summarize(const QList<AppRecord> &sortedRecords, Timestamp finishedAt)
{
    ScanSummary summary;
    summary.totalScanned = sortedRecords.size();
    summary.finishedAt = finishedAt;
    for (const AppRecord &record : sortedRecords) {
        if (!hasActionableUpdate(record))
            continue;
        ++summary.behind;
        if (record.update->isSecurityFix)
            ++summary.securityFixes;
        // A negative size is a feed's nonsense, not a saving.
        summary.totalDownloadBytes =
            saturatingAdd(summary.totalDownloadBytes, std::max<qint64>(record.update->downloadSize.value_or(0), 0));
    }
    return summary;
}

} // namespace quillmoss
