#include "download/UpdateVerification.h"
#include "support/Printers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

UpdateVerification fullRecord()
{
    UpdateVerification v;
    v.signatureValid = true;
    v.sameDeveloper = true;
    v.sameBundleID = true;
    v.gatekeeperAccepted = true;
    v.notarized = false;
    v.teamID = u"ABCDE12345"_s;
    v.signerName = u"Example Maker"_s;
    v.previousSignerName = u"Example Maker"_s;
    v.previousTeamID = u"ABCDE12345"_s;
    v.downloadURL = QUrl(u"https://example.com/Foo-2.0.zip"_s);
    v.sha256 = QString(64, u'a');
    v.checkedBy = u"Homebrew"_s;
    return v;
}

Result<UpdateVerification, DecodeError> decode(const QByteArray &json)
{
    return decodeRecord(json, decodeUpdateVerification);
}

} // namespace

TEST(UpdateVerification, JsonUsesTheFieldNamesAndRoundTrips)
{
    const UpdateVerification full = fullRecord();
    const QJsonObject object = encodeRecord(full, encodeUpdateVerification);
    const QStringList expectedKeys = {
        u"checkedBy"_s,      u"downloadURL"_s,  u"gatekeeperAccepted"_s, u"notarized"_s, u"previousSignerName"_s,
        u"previousTeamID"_s, u"sameBundleID"_s, u"sameDeveloper"_s,      u"sha256"_s,    u"signatureValid"_s,
        u"signerName"_s,     u"teamID"_s,
    };
    EXPECT_EQ(object.keys(), expectedKeys);
    EXPECT_EQ(object.value(u"downloadURL").toString(), u"https://example.com/Foo-2.0.zip"_s);
    EXPECT_EQ(object.value(u"notarized"), QJsonValue(false));

    const auto back = decodeRecord(object, decodeUpdateVerification);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, full);

    UpdateVerification bare;
    bare.signatureValid = true;
    const QJsonObject minimal = encodeRecord(bare, encodeUpdateVerification);
    EXPECT_EQ(minimal.keys(), (QStringList{u"sameBundleID"_s, u"signatureValid"_s}));
    EXPECT_EQ(minimal.value(u"sameBundleID"), QJsonValue(false));
}

TEST(UpdateVerification, DecodingNeedsOnlyTheTwoRequiredKeys)
{
    const auto minimal = decode(R"({"signatureValid":true,"sameBundleID":false,"teamID":null,"extra":1})");
    ASSERT_TRUE(minimal);
    EXPECT_TRUE(minimal->signatureValid);
    EXPECT_FALSE(minimal->sameBundleID);
    EXPECT_EQ(minimal->teamID, std::nullopt);
    EXPECT_EQ(minimal->sameDeveloper, std::nullopt);

    const char *const broken[] = {
        R"({"sameBundleID":true})",
        R"({"signatureValid":true})",
        R"({"signatureValid":null,"sameBundleID":true})",
        R"({"SignatureValid":true,"sameBundleID":true})",
        R"({"signatureValid":true,"sameBundleID":"yes"})",
        R"({"signatureValid":true,"sameBundleID":true,"sameDeveloper":1})",
        R"({"signatureValid":true,"sameBundleID":true,"downloadURL":"not a url"})",
    };
    for (const char *json : broken)
        EXPECT_FALSE(decode(json)) << json;
}

TEST(UpdateVerification, SummaryNamesTheFirstFailedCheck)
{
    auto with = [](auto change) {
        UpdateVerification v = fullRecord();
        change(v);
        return v;
    };
    struct Case {
        UpdateVerification record;
        QString summary;
    } const cases[] = {
        {with([](UpdateVerification &v) {
             v.sameBundleID = false;
             v.signatureValid = false;
             v.sameDeveloper = false;
         }),
         u"Not verified: the installed app’s identifier changed."_s},
        {with([](UpdateVerification &v) {
             v.signatureValid = false;
             v.gatekeeperAccepted = false;
         }),
         u"Not verified: the new copy isn’t signed by its developer."_s},
        {with([](UpdateVerification &v) {
             v.sameDeveloper = false;
             v.teamID = u"NEWTEAM123"_s;
             v.previousSignerName = std::nullopt;
             v.previousTeamID = u"OLDTEAM123"_s;
         }),
         u"Not verified: now signed by Example Maker (NEWTEAM123) instead of OLDTEAM123."_s},
        {with([](UpdateVerification &v) {
             v.sameDeveloper = false;
             v.previousSignerName = std::nullopt;
             v.previousTeamID = std::nullopt;
         }),
         u"Not verified: it’s signed by a different developer than before."_s},
        {with([](UpdateVerification &v) {
             v.sameDeveloper = std::nullopt;
             v.gatekeeperAccepted = false;
         }),
         u"Not verified: macOS doesn’t accept its signature."_s},
        {with([](UpdateVerification &v) { v.notarized = true; }),
         u"Verified: signed by the same developer and notarized by Apple."_s},
        {with([](UpdateVerification &v) {
             v.gatekeeperAccepted = std::nullopt;
             v.notarized = std::nullopt;
         }),
         u"Verified: signed by the same developer and accepted by macOS."_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.record.summary(), c.summary);
}
