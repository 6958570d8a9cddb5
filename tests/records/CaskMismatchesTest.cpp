#include "records/CaskMismatches.h"
#include "records/StoreFallbacks.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(CaskMismatches, MatchesThePairInAnyCaseAndTheVersionExactly)
{
    CaskMismatches memory;
    EXPECT_FALSE(memory.contains(u"com.example.app"_s, u"example"_s, u"3.0"_s));

    memory.record(u"Com.Example.App"_s, u"Example-Beta"_s, u"3.0-RC"_s);
    EXPECT_EQ(memory.entries.keys(), QStringList{u"com.example.app"_s});
    EXPECT_EQ(memory.entries.value(u"com.example.app"_s).value(u"example-beta"_s), u"3.0-RC"_s);

    EXPECT_TRUE(memory.contains(u"com.example.app"_s, u"example-beta"_s, u"3.0-RC"_s));
    EXPECT_TRUE(memory.contains(u"COM.EXAMPLE.APP"_s, u"EXAMPLE-BETA"_s, u"3.0-RC"_s));
    EXPECT_FALSE(memory.contains(u"com.example.app"_s, u"example-beta"_s, u"3.0-rc"_s));
    EXPECT_FALSE(memory.contains(u"com.example.app"_s, u"example-beta"_s, u"3.0"_s));
    EXPECT_FALSE(memory.contains(u"com.example.app"_s, u"example"_s, u"3.0-RC"_s));
    EXPECT_FALSE(memory.contains(u"com.example.other"_s, u"example-beta"_s, u"3.0-RC"_s));
}

TEST(CaskMismatches, NewVersionReplacesTheOldOneForThePair)
{
    CaskMismatches memory;
    memory.record(u"com.example.app"_s, u"example"_s, u"3.0"_s);
    memory.record(u"com.example.app"_s, u"example-nightly"_s, u"9"_s);
    memory.record(u"COM.example.app"_s, u"Example"_s, u"3.1"_s);

    EXPECT_FALSE(memory.contains(u"com.example.app"_s, u"example"_s, u"3.0"_s));
    EXPECT_TRUE(memory.contains(u"com.example.app"_s, u"example"_s, u"3.1"_s));
    EXPECT_TRUE(memory.contains(u"com.example.app"_s, u"example-nightly"_s, u"9"_s));
    EXPECT_EQ(memory.entries.size(), 1);
    EXPECT_EQ(memory.entries.value(u"com.example.app"_s).size(), 2);
}

TEST(StoreFallbacks, KeepsEntryOnlyWhileTheSameReleaseIsOffered)
{
    struct Case {
        QString stored;
        std::optional<QString> current;
        bool expected;
    } const cases[] = {
        {u"2.1|210"_s, u"2.1|210"_s, true},
        {u"2.1|210"_s, u"2.1|"_s, false},
        {u"2.1|210"_s, std::nullopt, false},
        // An entry made when the record offered no release goes at the next scan.
        {u""_s, std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoreFallbacks::keepsEntry(c.stored, c.current), c.expected)
            << c.stored.toStdString() << " / " << c.current.value_or(u"<none>"_s).toStdString();
}
