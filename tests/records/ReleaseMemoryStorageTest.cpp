#include "records/CaskMismatches.h"
#include "records/FailedReleases.h"
#include "records/ReportedFailures.h"
#include "records/SameBuildReleases.h"
#include "records/SeparateAppReleases.h"
#include "records/StoreFallbacks.h"

#include "platform/PlistUserDefaults.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<PlistUserDefaults> openDefaults()
{
    return PlistUserDefaults::open(test::testRoot() + u"/Preferences"_s, UserDefaults::standardDomain());
}

// The JSON in one canonical spelling (members sorted), so that objects compare by content.
QByteArray parsed(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    EXPECT_TRUE(document.isObject()) << json.toStdString();
    return QJsonDocument(document.object()).toJson(QJsonDocument::Compact);
}

struct Memories {
    FailedReleases failed;
    SameBuildReleases sameBuild;
    SeparateAppReleases separate;
    ReportedFailures reported;
    CaskMismatches casks;
    StoreFallbacks store;

    static Memories load(const UserDefaults &defaults)
    {
        return {FailedReleases::load(defaults),      SameBuildReleases::load(defaults),
                SeparateAppReleases::load(defaults), ReportedFailures::load(defaults),
                CaskMismatches::load(defaults),      StoreFallbacks::load(defaults)};
    }
    bool save(UserDefaults &defaults) const
    {
        return failed.save(defaults) && sameBuild.save(defaults) && separate.save(defaults) && reported.save(defaults)
               && casks.save(defaults) && store.save(defaults);
    }
    friend bool operator==(const Memories &, const Memories &) = default;
};

Memories sampleMemories()
{
    Memories m;
    FailedReleases::Entry full;
    full.key = u"2.1|210"_s;
    full.at = Timestamp{790000000.125};
    full.refused = true;
    full.manualURL = QUrl(u"https://example.com/download?id=1&lang=en"_s);
    full.held = false;
    full.retryAfter = 0.5;
    FailedReleases::Entry bare;
    bare.at = Timestamp{-12.75};
    m.failed.entries = {{u"com.example.full"_s, full}, {u"com.example.bare"_s, bare}};
    m.sameBuild.entries = {{u"com.example.a"_s, {u"2.1|210"_s, u"2.0"_s, u"200"_s}},
                           {u"com.example.b"_s, {u"2.1|"_s, u"2.0"_s, std::nullopt}}};
    m.separate.entries = {{u"com.example.a"_s, {u"5.0|"_s, QUrl(u"https://example.com/app-5"_s)}},
                          {u"com.example.b"_s, {u"1|1"_s, std::nullopt}}};
    m.reported.entries = {{u"com.example.a|2.1||download|"_s, Timestamp{790000000.5}},
                          {u"com.example.b|||install|unchanged"_s, Timestamp{1}}};
    m.casks.record(u"com.example.a"_s, u"example"_s, u"3.0"_s);
    m.casks.record(u"com.example.a"_s, u"example@beta"_s, u"3.1,42"_s);
    m.casks.record(u"com.example.b"_s, u"other"_s, u"1.0"_s);
    m.store.entries = {{u"com.example.a"_s, u"2.1|210"_s}, {u"com.example.b"_s, u""_s}};
    return m;
}

} // namespace

TEST(ReleaseMemories, SurviveSaveAndReloadUnderTheirOwnKeys)
{
    const Memories saved = sampleMemories();
    {
        auto defaults = openDefaults();
        ASSERT_TRUE(saved.save(*defaults));
    }
    auto reopened = openDefaults();
    EXPECT_EQ(reopened->keys(), (QStringList{u"caskMismatches"_s, u"failedReleases"_s, u"reportedFailures"_s,
                                             u"sameBuildReleases"_s, u"separateAppReleases"_s, u"storeFallbacks"_s}));
    for (const QString &key : reopened->keys())
        EXPECT_TRUE(reopened->dataValue(key).has_value()) << key.toStdString();
    EXPECT_TRUE(Memories::load(*reopened) == saved);

    // Nothing stored: every memory starts empty.
    test::InMemoryUserDefaults empty;
    EXPECT_TRUE(Memories::load(empty) == Memories{});
}

TEST(ReleaseMemories, StoredDataIsTheEntriesObjectItself)
{
    FailedReleases failed;
    failed.entries.insert(u"com.example.app"_s,
                          FailedReleases::Entry::forFailedInstall(u"2.1|210"_s, Timestamp{790000000.25}, u"app_store"_s,
                                                                  u"not_published"_s, UpdateSource::macAppStore, {}));
    EXPECT_EQ(parsed(failed.storedData()),
              parsed(R"({"com.example.app":{"key":"2.1|210","at":790000000.25,"held":true,"retryAfter":259200}})"));
    // Compact: no layout whitespace.
    EXPECT_FALSE(failed.storedData().contains(' '));
    EXPECT_FALSE(failed.storedData().contains('\n'));

    const Memories m = sampleMemories();
    EXPECT_EQ(parsed(m.sameBuild.storedData()),
              parsed(R"({"com.example.a":{"key":"2.1|210","short":"2.0","build":"200"},
                         "com.example.b":{"key":"2.1|","short":"2.0"}})"));
    EXPECT_EQ(parsed(m.separate.storedData()),
              parsed(R"({"com.example.a":{"key":"5.0|","link":"https://example.com/app-5"},
                         "com.example.b":{"key":"1|1"}})"));
    EXPECT_EQ(parsed(m.reported.storedData()),
              parsed(R"({"com.example.a|2.1||download|":790000000.5,"com.example.b|||install|unchanged":1})"));
    EXPECT_EQ(parsed(m.casks.storedData()),
              parsed(R"({"com.example.a":{"example":"3.0","example@beta":"3.1,42"},"com.example.b":{"other":"1.0"}})"));
    EXPECT_EQ(parsed(m.store.storedData()), parsed(R"({"com.example.a":"2.1|210","com.example.b":""})"));
    EXPECT_EQ(FailedReleases().storedData(), "{}");
}

TEST(ReleaseMemories, ReadDataWrittenByOtherWriters)
{
    // Whole-number dates, nulls for optionals, unknown members and escaped slashes all read.
    const auto failed = FailedReleases::fromStoredData(QByteArray(
        R"({"com.example.app":{"at":790000000,"key":null,"manualURL":"https:\/\/example.com\/get","note":[1,2],"held":true}})"));
    ASSERT_TRUE(failed.hasEntry(u"com.example.app"_s));
    const FailedReleases::Entry entry = failed.entries.value(u"com.example.app"_s);
    EXPECT_EQ(entry.at, Timestamp{790000000});
    EXPECT_EQ(entry.key, std::nullopt);
    EXPECT_EQ(entry.manualURL, QUrl(u"https://example.com/get"_s));
    EXPECT_EQ(entry.held, true);
    EXPECT_EQ(entry.refused, std::nullopt);
    EXPECT_EQ(entry.retryAfter, std::nullopt);

    const auto same = SameBuildReleases::fromStoredData(QByteArray(R"({"x":{"short":"1","key":"1|","build":null}})"));
    EXPECT_EQ(same.entries.value(u"x"_s), (SameBuildReleases::Entry{u"1|"_s, u"1"_s, std::nullopt}));
    EXPECT_TRUE(StoreFallbacks::fromStoredData(QByteArray("{}")).entries.isEmpty());
}

TEST(ReleaseMemories, OneMalformedEntryEmptiesTheWholeMemory)
{
    using Loader = std::function<qsizetype(const QByteArray &)>;
    const Loader failed = [](const QByteArray &d) { return FailedReleases::fromStoredData(d).entries.size(); };
    const Loader sameBuild = [](const QByteArray &d) { return SameBuildReleases::fromStoredData(d).entries.size(); };
    const Loader separate = [](const QByteArray &d) { return SeparateAppReleases::fromStoredData(d).entries.size(); };
    const Loader reported = [](const QByteArray &d) { return ReportedFailures::fromStoredData(d).entries.size(); };
    const Loader casks = [](const QByteArray &d) { return CaskMismatches::fromStoredData(d).entries.size(); };
    const Loader store = [](const QByteArray &d) { return StoreFallbacks::fromStoredData(d).entries.size(); };

    const QByteArray goodFailure = R"("good":{"at":1})";
    struct Case {
        const char *what;
        Loader load;
        QByteArray data;
        qsizetype expected;
    } const cases[] = {
        {"failures, control", failed, "{" + goodFailure + R"(,"b":{"at":2.5,"key":"1|"}})", 2},
        {"failure without at", failed, "{" + goodFailure + R"(,"b":{"key":"2.1|210","held":true}})", 0},
        {"failure with null at", failed, "{" + goodFailure + R"(,"b":{"at":null}})", 0},
        {"failure dated by text", failed, "{" + goodFailure + R"(,"b":{"at":"2024-01-01T00:00:00Z"}})", 0},
        {"failure flag as text", failed, "{" + goodFailure + R"(,"b":{"at":1,"refused":"true"}})", 0},
        {"failure flag as number", failed, "{" + goodFailure + R"(,"b":{"at":1,"held":1}})", 0},
        {"failure retry as text", failed, "{" + goodFailure + R"(,"b":{"at":1,"retryAfter":"86400"}})", 0},
        {"failure link no URL", failed, "{" + goodFailure + R"(,"b":{"at":1,"manualURL":"not a url"}})", 0},
        {"failure entry not an object", failed, "{" + goodFailure + R"(,"b":[]})", 0},
        {"failure entry null", failed, "{" + goodFailure + R"(,"b":null})", 0},
        {"number beyond doubles", failed, R"({"b":{"at":1e400}})", 0},
        {"wrapped in entries", failed, R"({"entries":{"b":{"at":1}}})", 0},
        {"top level array", failed, R"([{"at":1}])", 0},
        {"top level text", failed, R"("x")", 0},
        {"not JSON", failed, "{\"good\":{\"at\":1}", 0},
        {"no bytes", failed, "", 0},
        {"same build without short", sameBuild, R"({"a":{"key":"1|","short":"1"},"b":{"key":"1|"}})", 0},
        {"same build without key", sameBuild, R"({"a":{"key":"1|","short":"1"},"b":{"short":"1"}})", 0},
        {"same build number build", sameBuild, R"({"a":{"key":"1|","short":"1","build":2}})", 0},
        {"separate app, control", separate, R"({"a":{"key":"1|","link":"https://example.com/"},"b":{"key":"2|"}})", 2},
        {"separate app empty link", separate, R"({"a":{"key":"1|"},"b":{"key":"2|","link":""}})", 0},
        {"separate app without key", separate, R"({"a":{"key":"1|"},"b":{"link":"https://example.com/"}})", 0},
        {"report, control", reported, R"({"a|||":1.5,"b|||":-3})", 2},
        {"report dated by text", reported, R"({"a|||":1.5,"b|||":"1.5"})", 0},
        {"report without date", reported, R"({"a|||":1.5,"b|||":null})", 0},
        {"cask, control", casks, R"({"a":{"x":"1","y":"2"},"b":{}})", 2},
        {"cask version as number", casks, R"({"a":{"x":"1","y":2}})", 0},
        {"cask flat", casks, R"({"a":{"x":"1"},"b":"1"})", 0},
        {"store, control", store, R"({"a":"1|","b":""})", 2},
        {"store key as number", store, R"({"a":"1|","b":1})", 0},
        {"store key null", store, R"({"a":"1|","b":null})", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.load(c.data), c.expected) << c.what;
}

TEST(ReleaseMemories, ValueOfAnotherKindLoadsEmptyAndIsReplacedOnSave)
{
    test::InMemoryUserDefaults defaults;
    ASSERT_TRUE(defaults.setString(u"failedReleases"_s, uR"({"a":{"at":1}})"_s));
    ASSERT_TRUE(defaults.setData(u"storeFallbacks"_s, QByteArray(R"({"a":1})")));
    FailedReleases failed = FailedReleases::load(defaults);
    StoreFallbacks store = StoreFallbacks::load(defaults);
    EXPECT_TRUE(failed.entries.isEmpty());
    EXPECT_TRUE(store.entries.isEmpty());

    store.entries.insert(u"a"_s, u"1|"_s);
    ASSERT_TRUE(store.save(defaults));
    ASSERT_TRUE(failed.save(defaults));
    EXPECT_EQ(defaults.dataValue(u"storeFallbacks"_s), QByteArray(R"({"a":"1|"})"));
    EXPECT_EQ(defaults.dataValue(u"failedReleases"_s), QByteArray("{}"));

    // A store that refuses changes says so.
    test::InMemoryUserDefaults readOnly({}, UserDefaults::Access::ReadOnly);
    EXPECT_FALSE(store.save(readOnly));
}
