#include "records/RecordCodec.h"
#include "support/Printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

InstalledApp minimalApp()
{
    InstalledApp app;
    app.bundleIdentifier = u"com.example.Pathfinder"_s;
    app.name = u"Pathfinder"_s;
    app.path = QUrl(u"file:///Applications/Pathfinder.app/"_s);
    app.shortVersion = u"2.0"_s;
    app.source = UpdateSource::sparkle;
    return app;
}

InstalledApp fullApp()
{
    InstalledApp app = minimalApp();
    app.buildVersion = u"200"_s;
    app.feedURL = QUrl(u"https://example.com/appcast.xml"_s);
    app.publicEDKey = u"pfdKey="_s;
    app.sizeOnDisk = std::numeric_limits<qint64>::max();
    app.channel = u"beta"_s;
    app.updatedBy = u"Setapp"_s;
    return app;
}

AvailableUpdate fullUpdate()
{
    AvailableUpdate u;
    u.shortVersion = u"2.1"_s;
    u.buildVersion = u"210"_s;
    u.downloadURL = QUrl(u"https://example.com/Pathfinder-2.1.zip"_s);
    u.downloadSize = 12'345'678;
    u.edSignature = u"sig=="_s;
    u.releaseNotesURL = QUrl(u"https://example.com/notes/2.1"_s);
    u.releaseNotesHTML = u"<p>Fixes ünïcode & \"quotes\"</p>"_s;
    u.publishedAt = Timestamp{735'000'000.123456};
    u.isSecurityFix = true;
    u.minimumSystemVersion = u"13.0"_s;
    u.via = UpdateSource::macAppStore;
    u.homebrewToken = u"pathfinder"_s;
    u.storeURL = QUrl(u"https://apps.example.com/app/id123"_s);
    u.appStoreID = 123;
    u.storeInPlace = false;
    u.channel = u"beta"_s;
    u.deltaURL = QUrl(u"https://example.com/Pathfinder-200-210.delta"_s);
    u.deltaSize = 4096;
    u.deltaEdSignature = u"delta=="_s;
    u.manualReason = ManualReason::noDeveloperSignature;
    u.sha512 = u"ab12"_s;
    u.sha256 = u"cd34"_s;
    u.tauriPublicKey = u"tauriKey"_s;
    u.tauriSignature = u"tauriSig"_s;
    u.tauriRequireSignedVersion = true;
    u.prerelease = false;
    u.caskInstaller = CaskInstaller::scriptAsAdmin;
    u.takesOverCopy = true;
    return u;
}

AppRecord fullRecord()
{
    AppRecord record;
    record.app = fullApp();
    record.update = fullUpdate();
    record.checkFailed = false;
    record.blocked = BlockedUpdate{u"3.0"_s, u"300"_s, BlockedUpdate::MacOS{u"15.0"_s}};
    record.needsRosetta = true;
    record.unsignedDownload = false;
    record.retirement = HomebrewRetirement{u"pathfinder"_s, u"discontinued"_s};
    record.matchedByReceipt = false;
    record.managedNewerVersion = u"2.2"_s;
    return record;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Encodes, writes the bytes, reads them back and encodes again: a field that the decoder
// drops or changes shows as a difference between the two objects.
template <typename T, typename Encode, typename Decode>
void expectRoundTrip(const T &value, Encode encode, Decode decode)
{
    const QJsonObject written = encodeRecord(value, encode);
    const auto decoded = decodeRecord(compact(written), decode);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(encodeRecord(*decoded, encode), written) << compact(written).toStdString();
}

} // namespace

TEST(RecordCodec, MinimalInstalledAppWritesOnlyRequiredMembers)
{
    const QJsonObject object = encodeRecord(minimalApp(), encodeInstalledApp);
    EXPECT_EQ(object.keys(), sorted({u"bundleIdentifier"_s, u"name"_s, u"path"_s, u"shortVersion"_s, u"source"_s}));
    EXPECT_EQ(object.value(u"source").toString(), u"sparkle"_s);
    EXPECT_EQ(object.value(u"path").toString(), u"file:///Applications/Pathfinder.app/"_s);
}

TEST(RecordCodec, EveryFieldIsWrittenUnderItsNameAndReadBack)
{
    const QJsonObject app = encodeRecord(fullApp(), encodeInstalledApp);
    EXPECT_EQ(app.keys(),
              sorted({u"bundleIdentifier"_s, u"name"_s, u"path"_s, u"shortVersion"_s, u"buildVersion"_s, u"feedURL"_s,
                      u"publicEDKey"_s, u"source"_s, u"sizeOnDisk"_s, u"channel"_s, u"updatedBy"_s}));
    const QJsonObject update = encodeRecord(fullUpdate(), encodeAvailableUpdate);
    EXPECT_EQ(update.keys(), sorted({u"shortVersion"_s,
                                     u"buildVersion"_s,
                                     u"downloadURL"_s,
                                     u"downloadSize"_s,
                                     u"edSignature"_s,
                                     u"releaseNotesURL"_s,
                                     u"releaseNotesHTML"_s,
                                     u"publishedAt"_s,
                                     u"isSecurityFix"_s,
                                     u"minimumSystemVersion"_s,
                                     u"via"_s,
                                     u"homebrewToken"_s,
                                     u"storeURL"_s,
                                     u"appStoreID"_s,
                                     u"storeInPlace"_s,
                                     u"channel"_s,
                                     u"deltaURL"_s,
                                     u"deltaSize"_s,
                                     u"deltaEdSignature"_s,
                                     u"manualReason"_s,
                                     u"sha512"_s,
                                     u"sha256"_s,
                                     u"tauriPublicKey"_s,
                                     u"tauriSignature"_s,
                                     u"tauriRequireSignedVersion"_s,
                                     u"prerelease"_s,
                                     u"caskInstaller"_s,
                                     u"takesOverCopy"_s}));
    EXPECT_EQ(update.value(u"via").toString(), u"macAppStore"_s);
    EXPECT_EQ(update.value(u"manualReason").toString(), u"noDeveloperSignature"_s);
    EXPECT_EQ(update.value(u"caskInstaller").toString(), u"scriptAsAdmin"_s);
    const QJsonObject record = encodeRecord(fullRecord(), encodeAppRecord);
    EXPECT_EQ(record.keys(),
              sorted({u"app"_s, u"update"_s, u"checkFailed"_s, u"blocked"_s, u"needsRosetta"_s, u"unsignedDownload"_s,
                      u"retirement"_s, u"matchedByReceipt"_s, u"managedNewerVersion"_s}));
    EXPECT_EQ(record.value(u"retirement").toObject(),
              QJsonDocument::fromJson(R"({"token":"pathfinder","reason":"discontinued"})").object());

    expectRoundTrip(fullRecord(), encodeAppRecord, decodeAppRecord);
    const ScanSummary summary{120, 7, 2, 1, std::numeric_limits<qint64>::max(), Timestamp{735'000'000.987654}};
    expectRoundTrip(summary, encodeScanSummary, decodeScanSummary);
}

TEST(RecordCodec, RecordWithoutUpdateOrFlagsIsJustItsApp)
{
    AppRecord bare;
    bare.app = minimalApp();
    const QJsonObject object = encodeRecord(bare, encodeAppRecord);
    EXPECT_EQ(object.keys(), QStringList{u"app"_s});

    const auto decoded = decodeRecord(object, decodeAppRecord);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(decoded->id(), u"com.example.Pathfinder"_s);
    EXPECT_FALSE(decoded->update || decoded->checkFailed || decoded->blocked || decoded->needsRosetta
                 || decoded->unsignedDownload || decoded->retirement || decoded->matchedByReceipt
                 || decoded->managedNewerVersion);
    EXPECT_FALSE(decoded->app.buildVersion || decoded->app.sizeOnDisk || decoded->app.updatedBy);
}

TEST(RecordCodec, FalseFlagStaysFalseAndMissingFlagStaysAbsent)
{
    const auto decoded =
        decodeRecord(QByteArray(R"({"app":{"bundleIdentifier":"a","name":"A","path":"file:///A.app","shortVersion":"1",
                   "source":"unknown"},"checkFailed":false,"needsRosetta":null})"),
                     decodeAppRecord);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(decoded->checkFailed, std::optional<bool>(false));
    EXPECT_EQ(decoded->needsRosetta, std::nullopt);
    EXPECT_EQ(decoded->unsignedDownload, std::nullopt);
    EXPECT_EQ(encodeRecord(*decoded, encodeAppRecord).value(u"checkFailed"), QJsonValue(false));
}

TEST(RecordCodec, NullOptionalMembersReadAsAbsent)
{
    const auto decoded =
        decodeRecord(QByteArray(R"({"bundleIdentifier":"a","name":"A","path":"file:///A.app","shortVersion":"1",
                   "source":"github","updatedBy":null,"channel":null,"feedURL":null,"later":[1]})"),
                     decodeInstalledApp);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(decoded->updatedBy, std::nullopt);
    EXPECT_EQ(decoded->channel, std::nullopt);
    EXPECT_EQ(decoded->feedURL, std::nullopt);
    EXPECT_EQ(decoded->source, UpdateSource::github);
}

TEST(RecordCodec, UpdateNeedsSecurityFlagAndSource)
{
    const auto homebrew = decodeRecord(QByteArray(R"({"shortVersion":"1.4","isSecurityFix":false,"via":"homebrew"})"),
                                       decodeAvailableUpdate);
    ASSERT_TRUE(homebrew) << homebrew.error().message().toStdString();
    EXPECT_EQ(homebrew->via, UpdateSource::homebrew);
    EXPECT_FALSE(homebrew->isSecurityFix);

    using Kind = DecodeError::Kind;
    const struct {
        const char *json;
        Kind kind;
        const char *path;
    } cases[] = {
        {R"({"shortVersion":"1.4","via":"homebrew"})", Kind::KeyNotFound, "isSecurityFix"},
        {R"({"shortVersion":"1.4","isSecurityFix":false})", Kind::KeyNotFound, "via"},
        {R"({"shortVersion":"1.4","isSecurityFix":null,"via":"homebrew"})", Kind::ValueNotFound, "isSecurityFix"},
        {R"({"shortVersion":"1.4","isSecurityFix":false,"via":"Homebrew"})", Kind::DataCorrupted, "via"},
        {R"({"shortVersion":"1.4","isSecurityFix":0,"via":"homebrew"})", Kind::TypeMismatch, "isSecurityFix"},
        {R"({"shortVersion":"1.4","isSecurityFix":false,"via":"homebrew","manualReason":"later"})", Kind::DataCorrupted,
         "manualReason"},
        {R"({"shortVersion":"1.4","isSecurityFix":false,"via":"homebrew","caskInstaller":"sudo"})", Kind::DataCorrupted,
         "caskInstaller"},
        {R"({"shortVersion":"1.4","isSecurityFix":false,"via":"homebrew","downloadURL":"no url"})", Kind::DataCorrupted,
         "downloadURL"},
        {R"({"shortVersion":"1.4","isSecurityFix":false,"via":"homebrew","downloadSize":1e300})", Kind::DataCorrupted,
         "downloadSize"},
        {R"({"shortVersion":"1.4","isSecurityFix":false,"via":"homebrew","appStoreID":"123"})", Kind::TypeMismatch,
         "appStoreID"},
        {R"({"shortVersion":"1.4","isSecurityFix":false,"via":"homebrew","publishedAt":"2024-01-01"})",
         Kind::TypeMismatch, "publishedAt"},
    };
    for (const auto &c : cases) {
        const auto decoded = decodeRecord(QByteArray(c.json), decodeAvailableUpdate);
        ASSERT_FALSE(decoded) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json << " → " << decoded.error().message().toStdString();
        EXPECT_EQ(decoded.error().path, QString::fromUtf8(c.path)) << c.json;
    }
}

TEST(RecordCodec, BadNestedMemberFailsTheWholeRecord)
{
    const auto decoded =
        decodeRecord(QByteArray(R"({"app":{"bundleIdentifier":"a","name":"A","path":"file:///A.app","shortVersion":"1",
                   "source":"unknown"},"update":{"shortVersion":"2","isSecurityFix":false,"via":"ftp"}})"),
                     decodeAppRecord);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().path, u"update.via"_s);

    const auto noApp = decodeRecord(QByteArray(R"({"update":null})"), decodeAppRecord);
    ASSERT_FALSE(noApp);
    EXPECT_EQ(noApp.error().kind, DecodeError::Kind::KeyNotFound);
    EXPECT_EQ(noApp.error().path, u"app"_s);
}

TEST(RecordCodec, BlockedReasonIsOneMemberNamedAfterItsCase)
{
    const BlockedUpdate macOS{u"3.0"_s, std::nullopt, BlockedUpdate::MacOS{u"14.0"_s}};
    EXPECT_EQ(compact(encodeRecord(macOS, encodeBlockedUpdate)),
              QByteArray(R"({"reason":{"macOS":{"_0":"14.0"}},"shortVersion":"3.0"})"));
    const BlockedUpdate silicon{u"3.0"_s, u"300"_s, BlockedUpdate::AppleSilicon{}};
    EXPECT_EQ(compact(encodeRecord(silicon, encodeBlockedUpdate)),
              QByteArray(R"({"buildVersion":"300","reason":{"appleSilicon":{}},"shortVersion":"3.0"})"));
    for (const BlockedUpdate &blocked : {macOS, silicon}) {
        const auto decoded = decodeRecord(encodeRecord(blocked, encodeBlockedUpdate), decodeBlockedUpdate);
        ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
        EXPECT_EQ(*decoded, blocked);
    }
}

TEST(RecordCodec, BlockedReasonNeedsExactlyOneKnownCase)
{
    const struct {
        const char *json;
        std::optional<BlockedUpdate::Reason> expected; // nothing: the decoding fails
    } cases[] = {
        {R"({"appleSilicon":{},"other":1})", BlockedUpdate::AppleSilicon{}},
        {R"({"macOS":{"_0":"14.0"}})", BlockedUpdate::MacOS{u"14.0"_s}},
        {R"({"macOS":{"_0":"14.0"},"appleSilicon":{}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"MacOS":{"_0":"14.0"}})", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto decoded = decodeRecord(QByteArray(c.json), decodeBlockedUpdateReason);
        if (c.expected) {
            ASSERT_TRUE(decoded) << c.json << " " << decoded.error().message().toStdString();
            EXPECT_EQ(*decoded, *c.expected) << c.json;
        } else {
            ASSERT_FALSE(decoded) << c.json;
            EXPECT_EQ(decoded.error().kind, DecodeError::Kind::TypeMismatch) << c.json;
            EXPECT_EQ(decoded.error().description, u"Invalid number of keys found, expected one."_s) << c.json;
        }
    }
    // The inner object of "macOS" must hold the text; that of "appleSilicon" must be an object.
    EXPECT_FALSE(decodeRecord(QByteArray(R"({"macOS":{}})"), decodeBlockedUpdateReason));
    EXPECT_FALSE(decodeRecord(QByteArray(R"({"appleSilicon":[]})"), decodeBlockedUpdateReason));
    const auto inRecord = decodeRecord(QByteArray(R"({"shortVersion":"3","reason":{}})"), decodeBlockedUpdate);
    ASSERT_FALSE(inRecord);
    EXPECT_EQ(inRecord.error().path, u"reason"_s);
}

TEST(RecordCodec, DatesKeepTheirFractionThroughTheBytes)
{
    for (double seconds : {735'000'000.123456, -12.5, 0.001, 1e-7}) {
        ScanSummary summary;
        summary.finishedAt = Timestamp{seconds};
        const auto decoded = decodeRecord(compact(encodeRecord(summary, encodeScanSummary)), decodeScanSummary);
        ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
        EXPECT_EQ(decoded->finishedAt.secondsSinceReferenceDate, seconds);
    }
}

TEST(RecordCodec, ScanSummaryNeedsEveryMember)
{
    const char *const names[] = {"totalScanned",       "behind",    "ignored", "securityFixes",
                                 "totalDownloadBytes", "finishedAt"};
    const QJsonObject full = encodeRecord(ScanSummary{}, encodeScanSummary);
    for (const char *name : names) {
        QJsonObject missing = full;
        missing.remove(QString::fromUtf8(name));
        const auto decoded = decodeRecord(missing, decodeScanSummary);
        ASSERT_FALSE(decoded) << name;
        EXPECT_EQ(decoded.error().path, QString::fromUtf8(name));
    }
}

TEST(AppRecord, ReleaseKeyJoinsVersionAndBuild)
{
    AppRecord record;
    EXPECT_EQ(record.releaseKey(), std::nullopt);
    record.update = AvailableUpdate{};
    record.update->shortVersion = u"2.1"_s;
    EXPECT_EQ(record.releaseKey(), u"2.1|"_s);
    record.update->buildVersion = u"45"_s;
    EXPECT_EQ(record.releaseKey(), u"2.1|45"_s);
    record.update->shortVersion = u" 2.1 "_s;
    EXPECT_EQ(record.releaseKey(), u" 2.1 |45"_s);
}

TEST(BlockedUpdate, EqualityIsFieldByField)
{
    const BlockedUpdate base{u"3.0"_s, std::nullopt, BlockedUpdate::MacOS{u"14.0"_s}};
    EXPECT_EQ(base, (BlockedUpdate{u"3.0"_s, std::nullopt, BlockedUpdate::MacOS{u"14.0"_s}}));
    EXPECT_NE(base, (BlockedUpdate{u"3.0"_s, u""_s, BlockedUpdate::MacOS{u"14.0"_s}}));
    EXPECT_NE(base, (BlockedUpdate{u"3.0"_s, std::nullopt, BlockedUpdate::MacOS{u"14"_s}}));
    EXPECT_NE(base, (BlockedUpdate{u"3.0"_s, std::nullopt, BlockedUpdate::AppleSilicon{}}));
    EXPECT_NE(base, (BlockedUpdate{u"3.0a"_s, std::nullopt, BlockedUpdate::MacOS{u"14.0"_s}}));
}
