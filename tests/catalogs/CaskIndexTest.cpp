#include "catalogs/CaskIndex.h"

#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quillmoss {

void PrintTo(const CaskIndex::Artifact &a, std::ostream *os)
{
    *os << "app " << a.app.join(u'|').toStdString() << "; installedNames " << a.installedNames.join(u'|').toStdString()
        << "; ownedStrings " << a.ownedStrings.join(u'|').toStdString() << "; uninstallAppPaths "
        << a.uninstallAppPaths.join(u'|').toStdString() << "; placesApp " << a.placesApp << "; isInstaller "
        << a.isInstaller << "; scripts " << a.scripts.size();
}

} // namespace quillmoss

namespace {

// One cask whose first artifact is `artifact`.
CaskIndex::Artifact artifactOf(const QByteArray &artifact)
{
    const QByteArray document = R"([{"token":"sample","artifacts":[)" + artifact + "]}]";
    const std::optional<CaskIndex> index = CaskIndex::decode(document);
    EXPECT_TRUE(index) << document.constData();
    if (!index || index->casks.empty() || !index->casks[0].artifacts || index->casks[0].artifacts->empty())
        return {};
    return index->casks[0].artifacts->front();
}

} // namespace

TEST(CaskIndex, DecodesTheMembersOfACask)
{
    const QByteArray document = R"([{
        "token": "example", "full_token": "example", "version": "2.1,300", "name": ["Example", "Example Pro"],
        "auto_updates": true, "disabled": false, "deprecated": true, "disable_reason": null,
        "deprecation_reason": "unsigned", "url": "https://example.test/e.dmg", "homepage": "https://example.test/",
        "sha256": "ABCDEF", "depends_on": {"macos": {">=": ["12", "13"]}},
        "variations": {"arm64_sonoma": {"version": "2.2", "url": "https://example.test/arm.dmg", "sha256": "no_check",
                                        "depends_on": {"macos": {"==": ["14"]}}},
                       "sonoma": 7},
        "artifacts": [{"app": ["Example.app"]}],
        "unknown": {"deep": [1, 2, {"x": null}]}
    }])";
    const std::optional<CaskIndex> index = CaskIndex::decode(document);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->casks.size(), 1u);
    const CaskIndex::Cask &cask = index->casks[0];
    EXPECT_EQ(cask.token, u"example"_s);
    EXPECT_EQ(cask.version, u"2.1,300"_s);
    EXPECT_EQ(cask.name, (QStringList{u"Example"_s, u"Example Pro"_s}));
    EXPECT_EQ(cask.autoUpdates, true);
    EXPECT_EQ(cask.disabled, false);
    EXPECT_EQ(cask.deprecated, true);
    EXPECT_EQ(cask.disableReason, std::nullopt);
    EXPECT_EQ(cask.deprecationReason, u"unsigned"_s);
    EXPECT_EQ(cask.url, u"https://example.test/e.dmg"_s);
    EXPECT_EQ(cask.homepage, u"https://example.test/"_s);
    // Digests are kept as written; the catalogue decides what a usable one is.
    EXPECT_EQ(cask.sha256, u"ABCDEF"_s);
    ASSERT_TRUE(cask.dependsOn && cask.dependsOn->macos);
    EXPECT_EQ(cask.dependsOn->macos->value(u">="_s), (QStringList{u"12"_s, u"13"_s}));
    ASSERT_TRUE(cask.variations);
    ASSERT_EQ(cask.variations->size(), 2);
    const CaskIndex::Variation arm = cask.variations->value(u"arm64_sonoma"_s);
    EXPECT_EQ(arm.version, u"2.2"_s);
    EXPECT_EQ(arm.url, u"https://example.test/arm.dmg"_s);
    EXPECT_EQ(arm.sha256, u"no_check"_s);
    ASSERT_TRUE(arm.dependsOn && arm.dependsOn->macos);
    EXPECT_EQ(arm.dependsOn->macos->value(u"=="_s), QStringList{u"14"_s});
    // A variation that is not an object is there, with nothing in it.
    ASSERT_TRUE(cask.variations->contains(u"sonoma"_s));
    EXPECT_EQ(cask.variations->value(u"sonoma"_s), CaskIndex::Variation{});
    ASSERT_TRUE(cask.artifacts);
    EXPECT_EQ(cask.artifacts->size(), 1u);
}

TEST(CaskIndex, StrictMembersDecideWhetherTheDocumentIsReadable)
{
    struct Case {
        const char *document;
        bool readable;
    };
    const Case cases[] = {
        {R"([{"token":"a","version":null}])", true},
        {R"([{"token":"a","version":3}])", false},
        {R"([{"version":"1"}])", false},
        {R"([{"token":null}])", false},
        {R"([{"token":"a","auto_updates":"yes"}])", false},
        {R"([{"token":"a","auto_updates":null}])", true},
        {R"([{"token":"a","name":["A", 1]}])", false},
        {R"([{"token":"a","name":"A"}])", false},
        {R"([{"token":"a","artifacts":{"app":["A.app"]}}])", false},
        {R"([{"token":"a","artifacts":["text", 4, null, {"app":"A.app"}]}])", true},
        {R"([{"token":"a","variations":[]}])", false},
        {R"([{"token":"a","depends_on":"macos"}])", true},
        {R"([{"token":"a","depends_on":{"macos":5}}])", true},
        {R"([{"token":"a","sha256":64}])", false},
        {R"([{"token":"a","disabled":"true"}])", false},
        {R"([])", true},
        {R"({"token":"a"})", false},
        {R"(["a"])", false},
        {R"([{"token":"a"}] [])", false},
        {R"([{"token":"a"},)", false},
        {R"([{"token":"a","version":nul}])", false},
        {"<html><body>Sign in to the network</body></html>", false},
        {"", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CaskIndex::decode(QByteArray(c.document)).has_value(), c.readable) << c.document;
        // Casks that concern no installed app are only skimmed, under the same rules.
        EXPECT_EQ(CaskIndex::decode(QByteArray(c.document), QSet<QString>{}).has_value(), c.readable) << c.document;
    }
}

TEST(CaskIndex, RelevantNamesKeepOnlyTheCasksThatNameThem)
{
    const QByteArray document = R"([
        {"token": "By-Token", "version": "1"},
        {"token": "by-app", "artifacts": [{"app": ["Folder/Äpp Name.app"]}]},
        {"token": "by-zap", "artifacts": [{"zap": {"trash": ["~/Library/Preferences/Com.Vendor.Tool.plist"]}}]},
        {"token": "by-uninstall", "artifacts": [{"uninstall": [{"quit": "org.example.Ünï"}]}]},
        {"token": "unrelated", "artifacts": [{"app": ["Other.app"]}, {"zap": ["~/Library/com.vendor.other.plist"]}]},
        {"token": "wildcard", "artifacts": [{"zap": ["~/Library/com.vendor.tool*"]}]}
    ])";
    const QSet<QString> names = {u"by-token"_s, u"folder/äpp name.app"_s, u"com.vendor.tool"_s, u"org.example.ünï"_s};

    const std::optional<CaskIndex> filtered = CaskIndex::decode(document, names);
    const std::optional<CaskIndex> full = CaskIndex::decode(document);
    ASSERT_TRUE(filtered && full);
    QStringList tokens;
    for (const CaskIndex::Cask &cask : filtered->casks) {
        tokens << cask.token;
        // A kept cask is read exactly as the full reader reads it.
        const auto same = std::find_if(full->casks.begin(), full->casks.end(),
                                       [&](const CaskIndex::Cask &c) { return c.token == cask.token; });
        ASSERT_NE(same, full->casks.end());
        EXPECT_EQ(cask, *same);
    }
    EXPECT_EQ(tokens, (QStringList{u"By-Token"_s, u"by-app"_s, u"by-zap"_s, u"by-uninstall"_s}));
}

TEST(CaskIndex, LenientDependencyAndVariationMembersComeOutAbsent)
{
    const std::optional<CaskIndex> index = CaskIndex::decode(QByteArray(R"([
        {"token":"a","depends_on":"macos"},
        {"token":"b","depends_on":{"macos":5}},
        {"token":"c","depends_on":{"macos":{">=":[],"==":["13"]}}},
        {"token":"d","depends_on":{"macos":{">=":["13", 14]}}},
        {"token":"e","variations":{"ventura":{"version":1,"url":"https://u.test/v.dmg","sha256":null,"depends_on":"x"}}}
    ])"));
    ASSERT_TRUE(index);
    ASSERT_EQ(index->casks.size(), 5u);
    // Whatever a present dependency member holds, it decodes; only "macos" may come out absent.
    EXPECT_EQ(index->casks[0].dependsOn, CaskIndex::DependsOn{});
    EXPECT_EQ(index->casks[1].dependsOn, CaskIndex::DependsOn{});
    ASSERT_TRUE(index->casks[2].dependsOn && index->casks[2].dependsOn->macos);
    EXPECT_TRUE(index->casks[2].dependsOn->macos->contains(u">="_s));
    EXPECT_EQ(index->casks[2].dependsOn->macos->value(u"=="_s), QStringList{u"13"_s});
    EXPECT_EQ(index->casks[3].dependsOn, CaskIndex::DependsOn{});
    const CaskIndex::Variation ventura = index->casks[4].variations->value(u"ventura"_s);
    EXPECT_EQ(ventura.version, std::nullopt);
    EXPECT_EQ(ventura.url, u"https://u.test/v.dmg"_s);
    EXPECT_EQ(ventura.sha256, std::nullopt);
    EXPECT_EQ(ventura.dependsOn, CaskIndex::DependsOn{});
}

TEST(CaskIndex, ArtifactsAreInterpretedByShape)
{
    struct Case {
        const char *name;
        const char *artifact;
        CaskIndex::Artifact expected;
    };
    const Case cases[] = {
        {"renamed single app",
         R"({"app":["Example 2.app",{"target":"Example.app"}]})",
         {.app = {u"Example 2.app"_s}, .installedNames = {u"Example.app"_s}, .placesApp = true}},
        {"rename ignored with two apps",
         R"({"app":["One.app","Two.app",{"target":"Three.app"}]})",
         {.app = {u"One.app"_s, u"Two.app"_s}, .installedNames = {u"One.app"_s, u"Two.app"_s}, .placesApp = true}},
        {"artifact target wins over rename",
         R"({"app":["A.app",{"target":"B.app"}],"target":"Tools/C.app"})",
         {.app = {u"A.app"_s}, .installedNames = {u"C.app"_s}, .placesApp = true}},
        {"relative path",
         R"({"app":["Example Suite/Example.app"]})",
         {.app = {u"Example Suite/Example.app"_s}, .installedNames = {u"Example.app"_s}, .placesApp = true}},
        {"rename without text target skipped",
         R"({"app":["A.app",{"target":5},{"source":"x"},7]})",
         {.app = {u"A.app"_s}, .installedNames = {u"A.app"_s}, .placesApp = true}},
        {"uninstall and zap leaves",
         R"({"uninstall":[{"quit":"com.example.app","delete":["/Applications/Example.APP","/Library/x.plist"],
             "signal":[["TERM","com.example.helper"]],"sudo":true,"n":4}],
             "zap":[{"trash":["~/Library/Preferences/com.example.app.plist", "/Applications/Other.app"]}]})",
         {.ownedStrings = {u"com.example.app"_s, u"/Applications/Example.APP"_s, u"/Library/x.plist"_s, u"TERM"_s,
                           u"com.example.helper"_s, u"~/Library/Preferences/com.example.app.plist"_s,
                           u"/Applications/Other.app"_s},
          // The test is on the ending alone, so an identifier ending in "app" passes it too.
          .uninstallAppPaths = {u"com.example.app"_s, u"/Applications/Example.APP"_s}}},
        {"zap listed before uninstall",
         R"({"zap":"z","uninstall":"u.app"})",
         {.ownedStrings = {u"u.app"_s, u"z"_s}, .uninstallAppPaths = {u"u.app"_s}}},
        {"installers",
         R"({"installer":[{"script":{"executable":"install.sh","sudo":true}},{"manual":"Install.app"}]})",
         {.isInstaller = true, .scripts = {true}}},
        {"script of odd shapes",
         R"({"installer":[{"script":"install.sh"},{"script":{"sudo":"yes"}},{"script":null},3]})",
         {.isInstaller = true, .scripts = {false, false, false}}},
        {"installer not a list", R"({"installer":"x"})", {.isInstaller = true}},
        {"pkg alone", R"({"pkg":["Example.pkg"]})", {.placesApp = true}},
        {"suite", R"({"suite":["Example"]})", {.placesApp = true}},
        {"app not a list", R"({"app":"A.app"})", {}},
        {"plain text", R"("A.app")", {}},
        {"number", "12", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(artifactOf(c.artifact), c.expected) << c.name;
}

TEST(CaskIndex, DeepStanzasAreReadOnlyToTheirBound)
{
    QByteArray nested = R"("shallow")";
    for (int level = 0; level < 2000; ++level)
        nested = "[" + nested + "]";
    QByteArray bounded = R"("reached")";
    for (int level = 0; level < CaskIndex::maxStanzaDepth; ++level)
        bounded = "[" + bounded + "]";
    const QByteArray document = R"([{"token":"a","artifacts":[{"zap":[)" + bounded + "," + nested + R"(]}]}])";
    const std::optional<CaskIndex> index = CaskIndex::decode(document);
    // simdjson may refuse a document nested past its own limit; either way nothing crashes and
    // nothing past the bound is read.
    if (index) {
        const QStringList owned = index->casks[0].artifacts->front().ownedStrings;
        EXPECT_FALSE(owned.contains(u"shallow"_s));
    }
    const std::optional<CaskIndex> withinLimit =
        CaskIndex::decode(R"([{"token":"a","artifacts":[{"zap":[)" + bounded + R"(, "top"]}]}])");
    ASSERT_TRUE(withinLimit);
    EXPECT_EQ(withinLimit->casks[0].artifacts->front().ownedStrings, QStringList{u"top"_s});
}

TEST(CaskIndex, IndexStillBeingReadAtItsLimitIsUnreadable)
{
    // Twenty megabytes of casks, each with many small texts to keep: seconds to read in full.
    QByteArray document = "[";
    document.reserve(20'000'000);
    for (int cask = 0; document.size() < 20'000'000; ++cask) {
        if (cask > 0)
            document += ',';
        document += R"({"token":"t)" + QByteArray::number(cask)
                    + R"(","artifacts":[{"uninstall":{"delete":["a","b","c","d","e","f","g","h","i","j","k","l"]}}]})";
    }
    document += ']';
    CaskIndex::reservePadding(document);

    EXPECT_FALSE(CaskIndex::decode(document, std::nullopt, test::cancelledLimit()));

    std::optional<CaskIndex> index;
    const auto took =
        test::workTime([&] { index = CaskIndex::decode(document, std::nullopt, test::deadlineIn(50ms)); });
    EXPECT_FALSE(index);
    EXPECT_LT(took, 50ms + test::limitSlack);

    // Cancelled from another thread while it reads, as a check is.
    const auto [read, tookToStop] = test::readCancelledAfter(
        50ms, [&](const ParseLimit &limit) { return CaskIndex::decode(document, std::nullopt, limit); });
    EXPECT_FALSE(read);
    EXPECT_LT(tookToStop, 50ms + test::limitSlack);

    // A limit with time to spare changes nothing.
    EXPECT_TRUE(CaskIndex::decode(QByteArray(R"([{"token":"a"}])"), std::nullopt, test::deadlineIn(1h)));
}
