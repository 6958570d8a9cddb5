/*
 * Exercises the settings store that keeps each domain in a property list file of its own, here in
 * a Preferences folder under the test's home. The usual path is to change one store, flush it or
 * let it go, and then open a second store on the same file, so that the answers come from disk and
 * not from memory. Other tests write bytes straight into the domain's file: before opening, to see
 * how damaged or foreign content is treated, or afterwards, to see whether the store writes again.
 * Notices are followed through the changed signal.
 */
#include "platform/PlistUserDefaults.h"

#include "platform/PropertyList.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace quillmoss;

namespace {

const QString kDomain = UserDefaults::standardDomain();

// Worked out at each call instead of once, so it follows whatever home the test environment gives
// at that moment.
QString preferencesFolder()
{
    return test::testHome() + "/.config/Quillmoss/Preferences";
}

// Repeats the store's own naming rule, the domain with ".plist" after it. Tests read and write
// this path behind the store's back, so the two have to agree.
QString domainFile(const QString &domain = kDomain)
{
    return preferencesFolder() + "/" + domain + ".plist";
}

// Each call gives a separate store with its own view of the file. Comparing two of them is how the
// tests tell what is on disk from what is only held in memory.
std::unique_ptr<PlistUserDefaults> openStore(UserDefaults::Access access = UserDefaults::Access::ReadWrite,
                                             const QString &domain = kDomain)
{
    return PlistUserDefaults::open(preferencesFolder(), domain, access);
}

constexpr auto readBytes = test::readFile;
constexpr auto writeBytes = test::writeFile;

// Hidden and system entries are listed too, so a leftover temporary file would show up even if its
// name began with a dot.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The 250 milliseconds would be lost if dates were kept in whole seconds. A binary property list
// holds a date as a floating-point number of seconds, and a quarter of a second is exact there, so
// the tests can compare for equality.
const QDateTime kDateWithFraction(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC);

} // namespace

TEST(PlistUserDefaults, KindsSurviveAReloadFromDisk)
{
    // Several cases look alike but differ in kind: true, 1, 1.0 and "1". A store that kept only
    // the value and not its kind would mix them up after a reload. The empty string, data and list
    // must likewise come back as present and empty, not as missing.
    struct Case {
        QString key;
        PropertyValue value;
        PropertyValue::Kind kind;
    } cases[] = {
        {"boolTrue", true, PropertyValue::Kind::Boolean},
        {"boolFalse", false, PropertyValue::Kind::Boolean},
        {"integerOne", 1, PropertyValue::Kind::Integer},
        {"integerZero", 0, PropertyValue::Kind::Integer},
        {"integerNegative", -5, PropertyValue::Kind::Integer},
        {"integerLargest", std::numeric_limits<std::int64_t>::max(), PropertyValue::Kind::Integer},
        {"realWhole", 1.0, PropertyValue::Kind::Real},
        {"realFraction", 0.1, PropertyValue::Kind::Real},
        {"stringDigit", "1", PropertyValue::Kind::String},
        {"stringEmpty", "", PropertyValue::Kind::String},
        {"stringUnicode", QStringLiteral("Grüße ✓"), PropertyValue::Kind::String},
        {"date", kDateWithFraction, PropertyValue::Kind::Date},
        {"data", QByteArray("\x00\x01\xFFz", 4), PropertyValue::Kind::Data},
        {"dataEmpty", QByteArray(), PropertyValue::Kind::Data},
        {"array", PropertyValue::Array{1, "1", true, 1.5}, PropertyValue::Kind::Array},
        {"dictionary",
         PropertyValue::Dictionary{{"nested", PropertyValue::Dictionary{{"n", 2}}}, {"list", PropertyValue::Array{}}},
         PropertyValue::Kind::Dictionary},
    };
    {
        // Nothing calls flush here. The store goes away at the end of this block, and whatever it
        // has not yet written must be on disk by then, because the file is read right after it.
        auto store = openStore();
        for (const auto &c : cases)
            ASSERT_TRUE(store->setValue(c.key, c.value)) << c.key.toStdString();
    }
    // These eight bytes open a binary property list, so the store's own file is in the binary
    // format and not XML.
    EXPECT_TRUE(readBytes(domainFile()).startsWith("bplist00"));

    auto reloaded = openStore();
    // The loop below asks only for keys it knows; the count also catches an extra one.
    EXPECT_EQ(reloaded->keys().size(), std::size(cases));
    for (const auto &c : cases) {
        const auto value = reloaded->value(c.key);
        ASSERT_TRUE(value) << c.key.toStdString();
        EXPECT_EQ(value->kind(), c.kind) << c.key.toStdString();
        EXPECT_TRUE(*value == c.value) << c.key.toStdString();
    }
    EXPECT_EQ(reloaded->dateValue("date"), kDateWithFraction);
    EXPECT_EQ(reloaded->dateValue("date")->time().msec(), 250);
}

TEST(PlistUserDefaults, TypedSettersWriteTheirKind)
{
    {
        auto store = openStore();
        EXPECT_TRUE(store->setBool("b", true));
        EXPECT_TRUE(store->setInteger("i", -42));
        EXPECT_TRUE(store->setReal("r", 2.5));
        EXPECT_TRUE(store->setString("s", "text"));
        // The same instant written with an offset of one hour. Dates are compared as instants, so
        // it must read back equal to the UTC value.
        EXPECT_TRUE(store->setDate("d", kDateWithFraction.toOffsetFromUtc(3600)));
        EXPECT_TRUE(store->setData("x", QByteArray("\x00\x7f", 2)));
        EXPECT_TRUE(store->setArray("a", {"one", 2}));
        EXPECT_TRUE(store->setDictionary("o", {{"k", false}}));
        // An invalid date has no instant to store. The setter refuses it, and the last check of
        // this test makes sure that the key was not created all the same.
        EXPECT_FALSE(store->setDate("invalid", QDateTime()));
    }
    auto store = openStore();
    EXPECT_EQ(store->boolValue("b"), true);
    EXPECT_EQ(store->integerValue("i"), -42);
    EXPECT_EQ(store->realValue("r"), 2.5);
    EXPECT_EQ(store->stringValue("s"), "text");
    EXPECT_EQ(store->dateValue("d"), kDateWithFraction);
    EXPECT_EQ(store->dataValue("x"), QByteArray("\x00\x7f", 2));
    EXPECT_TRUE(store->arrayValue("a") == (PropertyValue::Array{"one", 2}));
    EXPECT_TRUE(store->dictionaryValue("o") == (PropertyValue::Dictionary{{"k", false}}));
    EXPECT_FALSE(store->value("invalid"));
}

TEST(PlistUserDefaults, TypedReadOfAnotherKindIsAbsent)
{
    using Kind = PropertyValue::Kind;
    // Each of the ten values is read through all eight typed getters, and only the getter of its
    // own kind may answer. The values invite conversion: 0 and 1 could pass for booleans, "1" for
    // a number and "true" for a boolean.
    struct Case {
        const char *key;
        PropertyValue stored;
        Kind readableAs;
    } cases[] = {
        {"integerOne", 1, Kind::Integer},
        {"integerZero", 0, Kind::Integer},
        {"boolTrue", true, Kind::Boolean},
        {"realOne", 1.0, Kind::Real},
        {"stringOne", "1", Kind::String},
        {"stringTrue", "true", Kind::String},
        {"dateKind", kDateWithFraction, Kind::Date},
        {"dataOne", QByteArray("1"), Kind::Data},
        {"arrayOfOne", PropertyValue::Array{1}, Kind::Array},
        {"dictionaryOne", PropertyValue::Dictionary{{"1", 1}}, Kind::Dictionary},
    };
    {
        auto store = openStore();
        for (const auto &c : cases)
            ASSERT_TRUE(store->setValue(c.key, c.stored));
    }
    auto store = openStore();
    for (const auto &c : cases) {
        const QString key = c.key;
        // Fails in both directions: when a getter of another kind answers, and when the right one
        // does not. For "integerOne" only the integer read may be present, and the other seven
        // must be absent.
        const auto expect = [&](Kind kind, bool present) {
            EXPECT_EQ(present, kind == c.readableAs) << c.key << " read as kind " << static_cast<int>(kind);
        };
        expect(Kind::Boolean, store->boolValue(key).has_value());
        expect(Kind::Integer, store->integerValue(key).has_value());
        expect(Kind::Real, store->realValue(key).has_value());
        expect(Kind::String, store->stringValue(key).has_value());
        expect(Kind::Date, store->dateValue(key).has_value());
        expect(Kind::Data, store->dataValue(key).has_value());
        expect(Kind::Array, store->arrayValue(key).has_value());
        expect(Kind::Dictionary, store->dictionaryValue(key).has_value());
    }
    EXPECT_FALSE(store->boolValue("missing"));
    EXPECT_FALSE(store->value("missing"));
}

TEST(PlistUserDefaults, EachChangeIsOnDiskOnceFlushed)
{
    // The writer stays open for the whole test while each check opens a new store, so what the
    // check sees can only have come through the file.
    auto writer = openStore();
    ASSERT_TRUE(writer->setString("feed", "https://example.com/a"));
    ASSERT_TRUE(writer->flush());
    EXPECT_EQ(openStore()->stringValue("feed"), "https://example.com/a");

    // The key changes from a string to an integer. The new value replaces the old one whatever its
    // kind, so the string read below finds nothing.
    ASSERT_TRUE(writer->setInteger("feed", 3));
    ASSERT_TRUE(writer->flush());
    EXPECT_EQ(openStore()->integerValue("feed"), 3);
    EXPECT_FALSE(openStore()->stringValue("feed"));

    ASSERT_TRUE(writer->setBool("other", true));
    ASSERT_TRUE(writer->remove("feed"));
    ASSERT_TRUE(writer->flush());
    EXPECT_EQ(openStore()->keys(), QStringList{"other"});
    // Removing a key that is not there counts as success, since the wanted state already holds.
    EXPECT_TRUE(writer->remove("never-set"));
    ASSERT_TRUE(writer->flush());

    // Only the domain's file: no temporary is left behind.
    EXPECT_EQ(folderEntries(preferencesFolder()), QStringList{kDomain + ".plist"});
}

TEST(PlistUserDefaults, StoringTheValueItHoldsLeavesTheFileAsItIs)
{
    auto store = openStore();
    QSignalSpy heard(store.get(), &UserDefaults::changed);
    ASSERT_TRUE(store->setString("appTheme", "green"));
    ASSERT_TRUE(store->setData("memories", QByteArray("\x01\x02")));
    ASSERT_TRUE(store->flush());
    // The store reads its file once; a marker put there shows whether it is written again.
    const QByteArray marker("not written since");
    writeBytes(domainFile(), marker);

    // The new value is compared with what the store holds in memory, not with the file, so the
    // marker goes unnoticed and nothing is left to write.
    EXPECT_TRUE(store->setString("appTheme", "green"));
    EXPECT_TRUE(store->setData("memories", QByteArray("\x01\x02")));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readBytes(domainFile()), marker) << "an unchanged value was written again";
    // Two setters changed something and two repeated it, and all four gave notice. A listener
    // therefore cannot take a notice as proof that the value is new.
    EXPECT_EQ(heard.count(), 4) << "a setter answered without its notice";

    // One byte differs, so the file is written again as a whole from memory. That replaces the
    // marker and brings appTheme back along with the new data.
    ASSERT_TRUE(store->setData("memories", QByteArray("\x01\x03")));
    ASSERT_TRUE(store->flush());
    const auto reopened = openStore();
    EXPECT_EQ(reopened->stringValue("appTheme"), "green");
    EXPECT_EQ(reopened->dataValue("memories"), QByteArray("\x01\x03"));
}

TEST(PlistUserDefaults, ChangeThatCannotBeWrittenLeavesEverythingAsItWas)
{
    auto store = openStore();
    ASSERT_TRUE(store->setString("kept", "yes"));
    ASSERT_TRUE(store->flush());
    const QByteArray before = readBytes(domainFile());

    // A property list cannot hold a NUL character in a string.
    EXPECT_FALSE(store->setString("bad", QStringLiteral("a") + QChar(0) + "b"));
    // The NUL sits in a key inside the dictionary, so the check has to look into nested content
    // and not only at the value's own text.
    EXPECT_FALSE(store->setDictionary("worse", {{QStringLiteral("k") + QChar(0), 1}}));
    // Beyond the dates a property list holds.
    EXPECT_FALSE(store->setDate("late", QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)));

    // The refused values may leave no trace in memory or on disk. The flush still succeeds,
    // because nothing is waiting to be written.
    EXPECT_EQ(store->keys(), QStringList{"kept"});
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readBytes(domainFile()), before);
    // A refusal does not block the store: the next valid change is accepted and reaches the file.
    // The keys come back sorted, with "after" ahead of the older "kept".
    EXPECT_TRUE(store->setBool("after", true));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(openStore()->keys(), (QStringList{"after", "kept"}));
}

TEST(PlistUserDefaults, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty)
{
    const QByteArray xmlArray = *PropertyList::write(PropertyValue::Array{1, 2}, PropertyList::Format::Xml);
    const QByteArray binary = *PropertyList::write(PropertyValue::Dictionary{{"k", 1}}, PropertyList::Format::Binary);
    // The array is a well-formed property list but still no use, since a domain needs a dictionary
    // at the top. A binary property list ends in a trailer that is needed to find everything else,
    // so losing the last six bytes makes it unreadable.
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", "not a property list at all"},
        {"empty file", ""},
        {"truncated binary", binary.left(binary.size() - 6)},
        {"no dictionary at the top", xmlArray},
        {"unclosed xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"},
    };
    for (const auto &c : cases) {
        // Each round starts without the folder. Otherwise the ".unreadable" file of the round
        // before would still hold that name, and this round's file would be given a numbered one.
        QDir(preferencesFolder()).removeRecursively();
        writeBytes(domainFile(), c.bytes);

        auto store = openStore();
        EXPECT_TRUE(store->keys().isEmpty()) << c.name;
        EXPECT_FALSE(store->isReadOnly()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(domainFile())) << c.name;
        EXPECT_EQ(readBytes(domainFile() + ".unreadable"), c.bytes) << c.name;

        // Having started empty, the store must work like any new one, and writing its file must
        // not touch the bytes that were set aside.
        EXPECT_TRUE(store->setBool("fresh", true)) << c.name;
        EXPECT_TRUE(store->flush()) << c.name;
        EXPECT_EQ(openStore()->boolValue("fresh"), true) << c.name;
        EXPECT_EQ(readBytes(domainFile() + ".unreadable"), c.bytes) << c.name;
    }
}

TEST(PlistUserDefaults, EarlierMovedAsideFilesAreKept)
{
    // Opening moves the broken file away, which frees the name for the next write. The first one
    // gets the bare suffix and numbering starts at 2, so no earlier content is overwritten.
    writeBytes(domainFile(), "first");
    (void)openStore();
    writeBytes(domainFile(), "second");
    (void)openStore();
    writeBytes(domainFile(), "third");
    (void)openStore();
    EXPECT_EQ(readBytes(domainFile() + ".unreadable"), "first");
    EXPECT_EQ(readBytes(domainFile() + ".unreadable-2"), "second");
    EXPECT_EQ(readBytes(domainFile() + ".unreadable-3"), "third");
}

TEST(PlistUserDefaults, FileThatCannotBeMovedAsideIsNeverOverwritten)
{
    writeBytes(domainFile(), "garbage");
    // Every aside name is taken, so the file cannot be moved out of the way.
    writeBytes(domainFile() + ".unreadable", "x");
    // Together with the bare ".unreadable" this takes a hundred names.
    for (int i = 2; i <= 100; ++i)
        writeBytes(domainFile() + ".unreadable-" + QString::number(i), "x");

    // With no name left for the broken file, the store turns read-only although read-write access
    // was asked for. Even removing an absent key is refused here, while a writable store accepts
    // it.
    auto store = openStore();
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_FALSE(store->setBool("k", true));
    EXPECT_FALSE(store->remove("k"));
    EXPECT_EQ(readBytes(domainFile()), "garbage");
}

TEST(PlistUserDefaults, RefusesDomainNamesThatAreNoPlainFileName)
{
    // Two dots are allowed inside a name, as in "a..b", but a name may not begin with a dot, hold
    // a slash or a NUL, or be empty. The length limit is tested on both sides: 200 characters pass
    // and 201 do not.
    struct Case {
        QString domain;
        bool valid;
    } cases[] = {
        {"com.example.app", true},
        {"com.tidalsparrow.quillmoss", true},
        {"org.example.a..b", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"../com.example.app", false},
        {"com.example/app", false},
        {"/etc/passwd", false},
        {"com.example.app/", false},
        {QStringLiteral("com.example") + QChar(0) + "x", false},
        {QString(201, u'a'), false},
        {QString(200, u'a'), true},
    };
    for (const auto &c : cases) {
        const std::string label = c.domain.left(40).toStdString();
        EXPECT_EQ(PlistUserDefaults::isValidDomain(c.domain), c.valid) << label;
        if (c.valid)
            continue;
        // A refused domain still yields a store that can be called, not a null pointer. It is
        // read-only despite the access asked for, holds no keys and has an empty path, so there is
        // no file it could write to.
        auto store = openStore(UserDefaults::Access::ReadWrite, c.domain);
        EXPECT_TRUE(store->isReadOnly()) << label;
        EXPECT_FALSE(store->setBool("k", true)) << label;
        EXPECT_TRUE(store->keys().isEmpty()) << label;
        EXPECT_EQ(store->filePath(), "") << label;
    }
    // Nothing was written anywhere under the test's home.
    EXPECT_FALSE(QFileInfo::exists(preferencesFolder()));
    // Listing a folder that does not exist gives an empty list too, so this holds whether or not
    // ".config" was ever created.
    EXPECT_EQ(folderEntries(test::testHome() + "/.config"), QStringList());
}

TEST(PlistUserDefaults, AnotherAppsDomainIsReadOnly)
{
    const QString domain = "com.example.app";
    const PropertyValue contents = PropertyValue::Dictionary{
        {"SUFeedURL", "https://example.com/appcast.xml"},
        {"SUChannel", "beta"},
        {"ignoredVersions", PropertyValue::Array{"2.0", "2.1"}},
    };
    // Apps write either format; this one wrote XML.
    const QByteArray bytes = *PropertyList::write(contents, PropertyList::Format::Xml);
    writeBytes(domainFile(domain), bytes);

    auto store = openStore(UserDefaults::Access::ReadOnly, domain);
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_EQ(store->stringValue("SUFeedURL"), "https://example.com/appcast.xml");
    EXPECT_EQ(store->stringValue("SUChannel"), "beta");
    EXPECT_TRUE(store->arrayValue("ignoredVersions") == (PropertyValue::Array{"2.0", "2.1"}));
    EXPECT_FALSE(store->setString("SUFeedURL", "https://evil.example"));
    EXPECT_FALSE(store->remove("SUChannel"));
    EXPECT_EQ(store->stringValue("SUFeedURL"), "https://example.com/appcast.xml");
    // Comparing the bytes also shows that reading did not turn the XML file into a binary one.
    EXPECT_EQ(readBytes(domainFile(domain)), bytes);

    // A broken file of another app is left where it is.
    writeBytes(domainFile(domain), "broken");
    auto broken = openStore(UserDefaults::Access::ReadOnly, domain);
    EXPECT_TRUE(broken->keys().isEmpty());
    EXPECT_EQ(readBytes(domainFile(domain)), "broken");
    EXPECT_FALSE(QFileInfo::exists(domainFile(domain) + ".unreadable"));

    // A missing domain reads as empty and creates nothing.
    auto missing = openStore(UserDefaults::Access::ReadOnly, "com.example.missing");
    EXPECT_TRUE(missing->keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(domainFile("com.example.missing")));
}

TEST(PlistUserDefaults, EachAcceptedChangeNamesItsKeyOnceItIsKept)
{
    auto store = openStore();
    QStringList keysHeld;
    // The notice arrives inside the setter's call, so the listener's read shows what the store
    // holds at that very moment. A removed key reads as absent and is recorded as "-".
    QObject::connect(store.get(), &UserDefaults::changed, [&](const QString &key) {
        // Whoever hears the notice reads what was just set.
        keysHeld.append(key + "=" + store->stringValue(key).value_or("-"));
    });

    ASSERT_TRUE(store->setString("appTheme", "green"));
    ASSERT_TRUE(store->setString("appLanguage", "de"));
    ASSERT_TRUE(store->remove("appTheme"));
    EXPECT_FALSE(store->setString("bad", QStringLiteral("a") + QChar(0)));
    // Three accepted changes give three entries in the order of the calls; the refused one adds
    // none.
    EXPECT_EQ(keysHeld, (QStringList{"appTheme=green", "appLanguage=de", "appTheme=-"}));

    auto readOnly = openStore(UserDefaults::Access::ReadOnly, "com.example.app");
    QSignalSpy refused(readOnly.get(), &UserDefaults::changed);
    EXPECT_FALSE(readOnly->setString("key", "value"));
    EXPECT_FALSE(readOnly->remove("key"));
    EXPECT_EQ(refused.count(), 0);
}

TEST(PlistUserDefaults, SeveralValuesAreKeptTogetherOrNotAtAll)
{
    auto store = openStore();
    ASSERT_TRUE(store->setString("kept", "yes"));
    ASSERT_TRUE(store->flush());
    const QByteArray before = readBytes(domainFile());
    QSignalSpy heard(store.get(), &UserDefaults::changed);

    // One value a property list cannot hold refuses the whole change.
    EXPECT_FALSE(store->setValues({{"ready-a", true}, {"ready-b", QStringLiteral("a") + QChar(0)}}));
    // "ready-a" would have been accepted on its own. It must still be missing from memory and from
    // the file, and no notice may have gone out for it.
    EXPECT_EQ(store->keys(), QStringList{"kept"});
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readBytes(domainFile()), before);
    EXPECT_EQ(heard.count(), 0);

    QStringList keysHeld;
    // Both values are recorded at each notice. If the keys were set one after the other, the first
    // entry would read "ready-a=10"; the expected "ready-a=11" shows that "ready-b" was in place
    // before anyone was told.
    const auto listening = QObject::connect(store.get(), &UserDefaults::changed, [&](const QString &key) {
        // Each notice finds every value of the change already held.
        keysHeld.append(key + "=" + QString::number(store->boolValue("ready-a").value_or(false))
                        + QString::number(store->boolValue("ready-b").value_or(false)));
    });
    ASSERT_TRUE(store->setValues({{"ready-a", true}, {"ready-b", true}}));
    EXPECT_EQ(keysHeld, (QStringList{"ready-a=11", "ready-b=11"}));
    ASSERT_TRUE(store->flush());
    // The group is added to what the store already held, so "kept" stays beside the two new keys.
    EXPECT_EQ(openStore()->keys(), (QStringList{"kept", "ready-a", "ready-b"}));
    // The listener is no longer needed, so the later calls do not add to its list.
    QObject::disconnect(listening);

    // Nothing new to keep: the file is not written again.
    const QByteArray marker("not written since");
    writeBytes(domainFile(), marker);
    EXPECT_TRUE(store->setValues({{"ready-a", true}, {"kept", "yes"}}));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readBytes(domainFile()), marker);

    auto readOnly = openStore(UserDefaults::Access::ReadOnly, "com.example.app");
    // Read-only access refuses a group of values just as it does a single setter.
    EXPECT_FALSE(readOnly->setValues({{"key", true}}));
}
