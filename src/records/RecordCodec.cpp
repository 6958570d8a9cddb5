#include "records/RecordCodec.h"

#include "core/RawEnum.h"
#include "records/RecordEnums.h"

#include <variant>

namespace quillmoss {

InstalledApp decodeInstalledApp(JsonDecoder &in)
{
    InstalledApp app;
    app.bundleIdentifier = in.text(u"bundleIdentifier");
    app.name = in.text(u"name");
    app.path = in.url(u"path");
    app.shortVersion = in.text(u"shortVersion");
    app.buildVersion = in.optionalText(u"buildVersion");
    app.feedURL = in.optionalUrl(u"feedURL");
    app.publicEDKey = in.optionalText(u"publicEDKey");
    app.source = in.rawEnum(u"source", fromRawValue<UpdateSource>);
    app.sizeOnDisk = in.optionalInteger(u"sizeOnDisk");
    app.channel = in.optionalText(u"channel");
    app.updatedBy = in.optionalText(u"updatedBy");
    return app;
}

void encodeInstalledApp(JsonEncoder &out, const InstalledApp &app)
{
    out.text(u"bundleIdentifier", app.bundleIdentifier);
    out.text(u"name", app.name);
    out.url(u"path", app.path);
    out.text(u"shortVersion", app.shortVersion);
    out.text(u"buildVersion", app.buildVersion);
    out.url(u"feedURL", app.feedURL);
    out.text(u"publicEDKey", app.publicEDKey);
    out.rawEnum(u"source", app.source, rawValue<UpdateSource>);
    out.integer(u"sizeOnDisk", app.sizeOnDisk);
    out.text(u"channel", app.channel);
    out.text(u"updatedBy", app.updatedBy);
}

AvailableUpdate decodeAvailableUpdate(JsonDecoder &in)
{
    AvailableUpdate u;
    u.shortVersion = in.text(u"shortVersion");
    u.buildVersion = in.optionalText(u"buildVersion");
    u.downloadURL = in.optionalUrl(u"downloadURL");
    u.downloadSize = in.optionalInteger(u"downloadSize");
    u.edSignature = in.optionalText(u"edSignature");
    u.releaseNotesURL = in.optionalUrl(u"releaseNotesURL");
    u.releaseNotesHTML = in.optionalText(u"releaseNotesHTML");
    u.publishedAt = in.optionalDate(u"publishedAt");
    u.isSecurityFix = in.boolean(u"isSecurityFix");
    u.minimumSystemVersion = in.optionalText(u"minimumSystemVersion");
    u.via = in.rawEnum(u"via", fromRawValue<UpdateSource>);
    u.homebrewToken = in.optionalText(u"homebrewToken");
    u.storeURL = in.optionalUrl(u"storeURL");
    u.appStoreID = in.optionalInteger(u"appStoreID");
    u.storeInPlace = in.optionalBoolean(u"storeInPlace");
    u.channel = in.optionalText(u"channel");
    u.deltaURL = in.optionalUrl(u"deltaURL");
    u.deltaSize = in.optionalInteger(u"deltaSize");
    u.deltaEdSignature = in.optionalText(u"deltaEdSignature");
    u.manualReason = in.optionalRawEnum(u"manualReason", fromRawValue<ManualReason>);
    u.sha512 = in.optionalText(u"sha512");
    u.sha256 = in.optionalText(u"sha256");
    u.tauriPublicKey = in.optionalText(u"tauriPublicKey");
    u.tauriSignature = in.optionalText(u"tauriSignature");
    u.tauriRequireSignedVersion = in.optionalBoolean(u"tauriRequireSignedVersion");
    u.prerelease = in.optionalBoolean(u"prerelease");
    u.caskInstaller = in.optionalRawEnum(u"caskInstaller", fromRawValue<CaskInstaller>);
    u.takesOverCopy = in.optionalBoolean(u"takesOverCopy");
    return u;
}

void encodeAvailableUpdate(JsonEncoder &out, const AvailableUpdate &u)
{
    out.text(u"shortVersion", u.shortVersion);
    out.text(u"buildVersion", u.buildVersion);
    out.url(u"downloadURL", u.downloadURL);
    out.integer(u"downloadSize", u.downloadSize);
    out.text(u"edSignature", u.edSignature);
    out.url(u"releaseNotesURL", u.releaseNotesURL);
    out.text(u"releaseNotesHTML", u.releaseNotesHTML);
    out.date(u"publishedAt", u.publishedAt);
    out.boolean(u"isSecurityFix", u.isSecurityFix);
    out.text(u"minimumSystemVersion", u.minimumSystemVersion);
    out.rawEnum(u"via", u.via, rawValue<UpdateSource>);
    out.text(u"homebrewToken", u.homebrewToken);
    out.url(u"storeURL", u.storeURL);
    out.integer(u"appStoreID", u.appStoreID);
    out.boolean(u"storeInPlace", u.storeInPlace);
    out.text(u"channel", u.channel);
    out.url(u"deltaURL", u.deltaURL);
    out.integer(u"deltaSize", u.deltaSize);
    out.text(u"deltaEdSignature", u.deltaEdSignature);
    out.rawEnum(u"manualReason", u.manualReason, rawValue<ManualReason>);
    out.text(u"sha512", u.sha512);
    out.text(u"sha256", u.sha256);
    out.text(u"tauriPublicKey", u.tauriPublicKey);
    out.text(u"tauriSignature", u.tauriSignature);
    out.boolean(u"tauriRequireSignedVersion", u.tauriRequireSignedVersion);
    out.boolean(u"prerelease", u.prerelease);
    out.rawEnum(u"caskInstaller", u.caskInstaller, rawValue<CaskInstaller>);
    out.boolean(u"takesOverCopy", u.takesOverCopy);
}

BlockedUpdate::Reason decodeBlockedUpdateReason(JsonDecoder &in)
{
    switch (in.enumCase({u"macOS", u"appleSilicon"})) {
    case 0:
        return BlockedUpdate::MacOS{in.caseValue(u"macOS", jsonRead::text)};
    default:
        // Also the answer after a failure, which the decoder has recorded.
        return BlockedUpdate::AppleSilicon{};
    }
}

void encodeBlockedUpdateReason(JsonEncoder &out, const BlockedUpdate::Reason &reason)
{
    if (const auto *macOS = std::get_if<BlockedUpdate::MacOS>(&reason))
        out.enumCase(u"macOS", [&](JsonEncoder &values) { values.text(u"_0", macOS->minimum); });
    else
        out.enumCase(u"appleSilicon");
}

BlockedUpdate decodeBlockedUpdate(JsonDecoder &in)
{
    BlockedUpdate blocked;
    blocked.shortVersion = in.text(u"shortVersion");
    blocked.buildVersion = in.optionalText(u"buildVersion");
    blocked.reason = in.record(u"reason", decodeBlockedUpdateReason);
    return blocked;
}

void encodeBlockedUpdate(JsonEncoder &out, const BlockedUpdate &blocked)
{
    out.text(u"shortVersion", blocked.shortVersion);
    out.text(u"buildVersion", blocked.buildVersion);
    out.record(u"reason", blocked.reason, encodeBlockedUpdateReason);
}

HomebrewRetirement decodeHomebrewRetirement(JsonDecoder &in)
{
    HomebrewRetirement retirement;
    retirement.token = in.text(u"token");
    retirement.reason = in.text(u"reason");
    return retirement;
}

void encodeHomebrewRetirement(JsonEncoder &out, const HomebrewRetirement &retirement)
{
    out.text(u"token", retirement.token);
    out.text(u"reason", retirement.reason);
}

AppRecord decodeAppRecord(JsonDecoder &in)
{
    AppRecord record;
    record.app = in.record(u"app", decodeInstalledApp);
    record.update = in.optionalRecord(u"update", decodeAvailableUpdate);
    record.checkFailed = in.optionalBoolean(u"checkFailed");
    record.blocked = in.optionalRecord(u"blocked", decodeBlockedUpdate);
    record.needsRosetta = in.optionalBoolean(u"needsRosetta");
    record.unsignedDownload = in.optionalBoolean(u"unsignedDownload");
    record.retirement = in.optionalRecord(u"retirement", decodeHomebrewRetirement);
    record.matchedByReceipt = in.optionalBoolean(u"matchedByReceipt");
    record.managedNewerVersion = in.optionalText(u"managedNewerVersion");
    return record;
}

void encodeAppRecord(JsonEncoder &out, const AppRecord &record)
{
    out.record(u"app", record.app, encodeInstalledApp);
    out.record(u"update", record.update, encodeAvailableUpdate);
    out.boolean(u"checkFailed", record.checkFailed);
    out.record(u"blocked", record.blocked, encodeBlockedUpdate);
    out.boolean(u"needsRosetta", record.needsRosetta);
    out.boolean(u"unsignedDownload", record.unsignedDownload);
    out.record(u"retirement", record.retirement, encodeHomebrewRetirement);
    out.boolean(u"matchedByReceipt", record.matchedByReceipt);
    out.text(u"managedNewerVersion", record.managedNewerVersion);
}

ScanSummary decodeScanSummary(JsonDecoder &in)
{
    ScanSummary summary;
    summary.totalScanned = in.integer(u"totalScanned");
    summary.behind = in.integer(u"behind");
    summary.ignored = in.integer(u"ignored");
    summary.securityFixes = in.integer(u"securityFixes");
    summary.totalDownloadBytes = in.integer(u"totalDownloadBytes");
    summary.finishedAt = in.date(u"finishedAt");
    return summary;
}

void encodeScanSummary(JsonEncoder &out, const ScanSummary &summary)
{
    out.integer(u"totalScanned", summary.totalScanned);
    out.integer(u"behind", summary.behind);
    out.integer(u"ignored", summary.ignored);
    out.integer(u"securityFixes", summary.securityFixes);
    out.integer(u"totalDownloadBytes", summary.totalDownloadBytes);
    out.date(u"finishedAt", summary.finishedAt);
}

} // namespace quillmoss
