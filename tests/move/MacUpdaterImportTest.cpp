#include "move/MacUpdaterImport.h"

#include "platform/PlistUserDefaults.h"
#include "platform/PropertyList.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::MacUpdaterImport;
using Dictionary = PropertyValue::Dictionary;
using Array = PropertyValue::Array;

namespace {

const QString home = QStringLiteral("/Users/ada");
const QString fixtures = QStringLiteral(QUILLMOSS_MOVE_FIXTURES);
const QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);

InstalledApp installed(const char *id, const char *path, const char *name)
{
    return {QString::fromLatin1(id), QString::fromLatin1(path), QString::fromLatin1(name)};
}

const QList<InstalledApp> apps{
    installed("com.example.Foo", "/Applications/Foo.app", "Foo"),
    installed("com.example.Mail", "/Applications/Mail.app", "Mail"),
    installed("com.example.Chat", "/Applications/Chat.app", "Chat"),
    installed("com.example.Notekeeper", "/Applications/Notekeeper.app", "Notekeeper"),
    installed("com.example.Game", "/Users/ada/Applications/Games/Puzzle.app", "Puzzle"),
    installed("com.example.Editor", "/Applications/Editor.app", "Editor"),
    installed("com.example.Viewer", "/Applications/Viewer.app", "Viewer"),
    installed("com.example.X", "/Applications/Work/X.app", "X"),
    installed("com.example.Y", "/Applications/Work2/Y.app", "Y"),
    installed("com.example.W", "/Applications/Work", "W"),
};

Plan planOf(Dictionary settings)
{
    return MacUpdaterImport::plan(settings, apps, now, home);
}

Plan ignoring(std::initializer_list<const char *> ids, QMap<QString, QString> skip = {})
{
    Plan plan;
    for (const char *id : ids)
        plan.ignore.insert(QString::fromLatin1(id));
    plan.skip = std::move(skip);
    return plan;
}

Plan skipping(const char *id, const char *version)
{
    return ignoring({}, {{QString::fromLatin1(id), QString::fromLatin1(version)}});
}

Dictionary expiring(const char *key, const QDateTime &when, Dictionary rest)
{
    rest.insert(QString::fromLatin1(key), when);
    return rest;
}

} // namespace

TEST(MacUpdaterImport, PlansFromEveryFormTheSettingsTake)
{
    const Dictionary foo{{"bundleIdentifier", "com.example.Foo"}};
    const struct {
        const char *what;
        Dictionary settings;
        Plan expected;
    } cases[] = {
        {"one text", {{"IgnoreApps", "com.example.foo"}}, ignoring({"com.example.Foo"})},
        {"texts",
         {{"IgnoreApps", Array{"com.example.Mail", "Chat"}}},
         ignoring({"com.example.Mail", "com.example.Chat"})},
        {"dictionaries with an id", {{"IgnoreApps", Array{foo}}}, ignoring({"com.example.Foo"})},
        {"one dictionary keyed by id",
         {{"IgnoreApps", Dictionary{{"com.example.Foo", true}, {"com.example.Mail", 1}}}},
         ignoring({"com.example.Foo", "com.example.Mail"})},
        {"a bundle's file name", {{"IgnoreApps", "FOO.APP"}}, ignoring({"com.example.Foo"})},
        {"a name", {{"IgnoreApps", "foo"}}, ignoring({"com.example.Foo"})},
        {"a path with its final slash", {{"IgnoreApps", "/Applications/Foo.app/"}}, ignoring({"com.example.Foo"})},
        {"a file URL", {{"IgnoreApps", "file:///Applications/Foo.app"}}, ignoring({"com.example.Foo"})},
        {"a file URL with escapes",
         {{"IgnoreApps", "file:///Users/ada/Applications/Games/Puzzle%2Eapp"}},
         ignoring({"com.example.Game"})},
        {"a path from home", {{"IgnoreApps", "~/Applications/Games/Puzzle.app"}}, ignoring({"com.example.Game"})},
        {"a copy elsewhere", {{"IgnoreApps", "/Volumes/Old/Foo.app"}}, ignoring({"com.example.Foo"})},
        {"blanks around", {{"IgnoreApps", " \tcom.example.foo\u00a0"}}, ignoring({"com.example.Foo"})},
        {"nothing installed by that name", {{"IgnoreApps", Array{"Absent.app", "", 42, QByteArray("x")}}}, Plan{}},
        {"the first reference that resolves",
         {{"IgnoreApps", Array{Dictionary{{"bundleID", "com.example.gone"}, {"appName", "Chat"}}}}},
         ignoring({"com.example.Chat"})},
        {"an expired dictionary", {{"IgnoreApps", Array{expiring("expires", now.addSecs(-1), foo)}}}, Plan{}},
        {"a dictionary expiring now", {{"IgnoreApps", Array{expiring("expirationDate", now, foo)}}}, Plan{}},
        {"a dictionary expiring later",
         {{"IgnoreApps", Array{expiring("Expires", now.addSecs(1), foo)}}},
         ignoring({"com.example.Foo"})},
        {"an expiry that is text",
         {{"IgnoreApps", Array{Dictionary{{"bundleID", "com.example.Foo"}, {"expires", "2001"}}}}},
         ignoring({"com.example.Foo"})},
        {"the root as a folder", {{"IgnoreFolders", Array{"/", ""}}}, Plan{}},
        {"a folder", {{"IgnoreFolders", "/Applications/Work"}}, ignoring({"com.example.X"})},
        {"a folder under a key",
         {{"IgnoreFolders", Array{Dictionary{{"folder", "/applications/work/"}}}}},
         ignoring({"com.example.X"})},
        {"folders as keys",
         {{"IgnoreFolders", Dictionary{{"~/Applications/Games", true}}}},
         ignoring({"com.example.Game"})},
        {"a cleaned version",
         {{"IgnoreUpdates", Dictionary{{"com.example.Editor", "1.2.3 (4567)"}}}},
         skipping("com.example.Editor", "1.2.3")},
        {"the highest of two entries",
         {{"IgnoreUpdates", Array{Dictionary{{"bundleID", "com.example.Editor"}, {"version", "2.0"}},
                                  Dictionary{{"bundleID", "com.example.Editor"}, {"version", "3.1"}}}}},
         skipping("com.example.Editor", "3.1")},
        {"the first of equal versions",
         {{"IgnoreUpdates", Array{Dictionary{{"bundleID", "com.example.Editor"}, {"version", "3.1"}},
                                  Dictionary{{"bundleID", "com.example.Editor"}, {"version", "3.1.0"}}}}},
         skipping("com.example.Editor", "3.1")},
        {"versions as keys of details",
         {{"IgnoreUpdates", Dictionary{{"Editor.app", Dictionary{{"<= 5.0", true}, {"4.0", "latest"}}}}}},
         skipping("com.example.Editor", "5.0")},
        {"versions that are none",
         {{"IgnoreUpdates", Dictionary{{"com.example.Editor", Array{"5.*", "latest", ""}}}}},
         Plan{}},
        {"an expired skip",
         {{"IgnoreUpdates", Dictionary{{"com.example.Editor", expiring("expiry", now, {{"2.0", true}})}}}},
         Plan{}},
        {"an app both ignored and skipped",
         {{"IgnoreApps", "Editor"}, {"IgnoreUpdates", Dictionary{{"com.example.Editor", "2.0"}}}},
         ignoring({"com.example.Editor"})},
        {"an app in an ignored folder and skipped",
         {{"IgnoreFolders", "/Applications/Work"}, {"IgnoreUpdates", Dictionary{{"X", "2.0"}}}},
         ignoring({"com.example.X"})},
        {"values of other kinds", {{"IgnoreApps", 1}, {"IgnoreFolders", now}, {"IgnoreUpdates", true}}, Plan{}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(planOf(c.settings), c.expected) << c.what;
}

TEST(MacUpdaterImport, CleansVersions)
{
    const struct {
        const char *text;
        std::optional<QString> cleaned;
    } cases[] = {
        {"1.2.3 (4567)", QStringLiteral("1.2.3")},
        {"2.1 (1503) ", QStringLiteral("2.1")},
        {"1 ((2)", QStringLiteral("1")},
        {"1 (a) (b)", std::nullopt},
        {"<= 5.0", QStringLiteral("5.0")},
        {">= 2.0", QStringLiteral("2.0")},
        {"~> 3", QStringLiteral("3")},
        {"3", QStringLiteral("3")},
        {"10.4.1", QStringLiteral("10.4.1")},
        {"1.0 beta 2", QStringLiteral("1.0 beta 2")},
        {"2.0-rc1", QStringLiteral("2.0-rc1")},
        {"2.0--rc1", std::nullopt},
        {"2.0.", std::nullopt},
        {"5.*", std::nullopt},
        {"2.x*", std::nullopt},
        {"latest", std::nullopt},
        {"beta 3", std::nullopt},
        {"", std::nullopt},
        {"1.0\n", std::nullopt},
        {"\u0663.0", std::nullopt},
        {"1234567890123456789012345678901234567890", QStringLiteral("1234567890123456789012345678901234567890")},
        {"12345678901234567890123456789012345678901", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cleanedVersion(QString::fromUtf8(c.text)), c.cleaned) << c.text;
}

// A backtracking matcher takes exponential time on a run of letters followed by a refused
// character: 2^35 steps here.
TEST(MacUpdaterImport, RefusesANearVersionAtOnce)
{
    const QString nearVersion = QStringLiteral("1") + QString(35, u'a') + u'!';
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(isVersionText(nearVersion));
    EXPECT_FALSE(cleanedVersion(nearVersion + u'a'));
    EXPECT_LT(timer.elapsed(), 100);
    // The "!" at the end is trimmed as a comparison sign, which leaves a version.
    EXPECT_EQ(cleanedVersion(nearVersion), nearVersion.chopped(1));
}

TEST(MacUpdaterImport, EveryPropertyListFormGivesTheSamePlan)
{
    const QList<InstalledApp> here = apps + QList<InstalledApp>{installed("com.example.Unknown2", "/x/U.app", "U")};
    const Plan expected =
        ignoring({"com.example.Mail", "com.example.Chat", "com.example.Notekeeper", "com.example.Game"},
                 {{"com.example.Editor", "3.1"}, {"com.example.Viewer", "2.5"}});
    for (const char *name : {"macupdater-settings.xml", "macupdater-settings.bplist", "macupdater-settings.txt"}) {
        const std::optional<Settings> settings =
            readSettings(test::readFile(fixtures + u'/' + QString::fromLatin1(name)));
        ASSERT_TRUE(settings) << name;
        EXPECT_TRUE(hasImportableKeys(*settings)) << name;
        EXPECT_EQ(MacUpdaterImport::plan(*settings, here, now, home), expected) << name;
    }
}

TEST(MacUpdaterImport, ReadsOnlyDictionaries)
{
    for (const char *bytes :
         {"(a, b)", "\"text\"", "<00ff>", "{ a = (; }", "<?xml version=\"1.0\"?><plist><string>x</string></plist>"})
        EXPECT_FALSE(readSettings(QByteArray(bytes))) << bytes;
    EXPECT_EQ(readSettings(""), Dictionary{});
    EXPECT_EQ(readSettings("IgnoreApps = (Foo);"), (Dictionary{{"IgnoreApps", Array{"Foo"}}}));
}

TEST(MacUpdaterImport, LoadsTheDomainElseTheFileUnderHome)
{
    QTemporaryDir preferences;
    QTemporaryDir homeFolder;
    const DomainOpener openDomain = [&](const QString &name) -> std::unique_ptr<UserDefaults> {
        return PlistUserDefaults::open(preferences.path(), name, UserDefaults::Access::ReadOnly);
    };
    const QString domainFile = preferences.path() + u'/' + domain() + QStringLiteral(".plist");
    const QString homeFile = settingsFile(homeFolder.path());
    const auto writePlist = [](const QString &path, const Dictionary &contents) {
        ASSERT_TRUE(test::writeFile(path, *PropertyList::write(PropertyValue(contents), PropertyList::Format::Binary)));
    };

    EXPECT_FALSE(load(openDomain, homeFolder.path()));

    ASSERT_TRUE(test::writeFile(homeFile, test::readFile(fixtures + QStringLiteral("/macupdater-settings.txt"))));
    writePlist(domainFile, {{"SUEnableAutomaticChecks", true}});
    const std::optional<Settings> fromFile = load(openDomain, homeFolder.path());
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(fromFile->contains(QStringLiteral("IgnoreUpdates")));

    writePlist(domainFile, {{"IgnoreFolders", "/Applications/Work"}});
    EXPECT_EQ(load(openDomain, homeFolder.path()), (Dictionary{{"IgnoreFolders", "/Applications/Work"}}));

    ASSERT_TRUE(QFile::remove(domainFile));
    ASSERT_TRUE(test::writeFile(homeFile, "{ IgnoreApps = ( unterminated"));
    EXPECT_FALSE(load(openDomain, homeFolder.path()));
    ASSERT_TRUE(test::writeFile(homeFile, "{ Other = 1; }"));
    EXPECT_FALSE(load(openDomain, homeFolder.path()));
}

TEST(MacUpdaterImport, NewSkipsLeaveOutIgnoredAppsAndKnownSkips)
{
    const QSet<QString> ignored{QStringLiteral("a")};
    const QMap<QString, QString> skipped{{QStringLiteral("b"), QStringLiteral("2.0")}};
    EXPECT_FALSE(isNewSkip(QStringLiteral("a"), QStringLiteral("1.0"), ignored, skipped));
    EXPECT_FALSE(isNewSkip(QStringLiteral("b"), QStringLiteral("2.0"), ignored, skipped));
    EXPECT_TRUE(isNewSkip(QStringLiteral("b"), QStringLiteral("2.0.0"), ignored, skipped));
    EXPECT_TRUE(isNewSkip(QStringLiteral("c"), QStringLiteral("1.0"), ignored, skipped));
}
