#include "feeds/ElectronFeed.h"
#include "support/ParseLimits.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

using namespace quillmoss;
using namespace quillmoss::ElectronFeed;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString valueOf(const QString &document, const QString &key)
{
    return topLevelFields(document).value(key, u"<absent>"_s);
}

} // namespace

TEST(ElectronFeedReader, ReadsPlainQuotedAndBlockValues)
{
    struct Case {
        const char *name;
        QString document;
        QString expected;
    } cases[] = {
        {"plain", u"version: 1.2.3\n"_s, u"1.2.3"_s},
        {"double quotes", u"version: \"1.2.3\"\n"_s, u"1.2.3"_s},
        {"single quotes", u"version: '1.2.3'\n"_s, u"1.2.3"_s},
        {"mixed quotes at the ends", u"version: \"'1.2.3\"\n"_s, u"1.2.3"_s},
        {"quotes inside stay", u"version: a'b\"c\n"_s, u"a'b\"c"_s},
        {"comment is part of a plain value", u"version: 1.2.3 # stable\n"_s, u"1.2.3 # stable"_s},
        {"literal block", u"version: |\n  one\n  two\nnext: x\n"_s, u"one\ntwo"_s},
        {"literal header with comment", u"version: | # note\n  one\n"_s, u"one"_s},
        {"literal header with indentation and strip", u"version: |2-\n    deep\n  flat\n"_s, u"deep\nflat"_s},
        {"letter after bar is plain", u"version: |x\n  one\n"_s, u"|x"_s},
        {"blank and dash after bar is plain", u"version: | -\n  one\n"_s, u"| -"_s},
        {"folded block", u"version: >\n  a\n  b\n\n  c\n"_s, u"a b\nc"_s},
        {"folded keeps breaks around a deeper line", u"version: >\n  a\n    b\n  c\n"_s, u"a\n  b\nc"_s},
        {"empty block", u"version: >\n\n\nnext: x\n"_s, u""_s},
        {"later key wins", u"version: 1\nversion: 2\n"_s, u"2"_s},
        {"CRLF lines", u"version: 1.2.3\r\nfiles:\r\n"_s, u"1.2.3"_s},
        {"tab-led line is top level", u"\tversion : 7\n"_s, u"7"_s},
        {"indented line is not a key", u"  version: 1\n"_s, u"<absent>"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(valueOf(c.document, u"version"_s), c.expected) << c.name;
}

TEST(ElectronFeedReader, BlockLinesAreNotKeys)
{
    const auto fields = topLevelFields(u"notes: |\n  path: inner\n\n  more: x\nversion: 2\n# c: d\n---\n"_s);
    EXPECT_EQ(fields.value(u"notes"_s), u"path: inner\n\nmore: x"_s);
    EXPECT_FALSE(fields.contains(u"path"_s));
    EXPECT_FALSE(fields.contains(u"more"_s));
    EXPECT_EQ(fields.value(u"version"_s), u"2"_s);
    EXPECT_EQ(fields.value(u"# c"_s), u"d"_s);
    EXPECT_EQ(fields.size(), 3);
}

TEST(ElectronFeedReader, SplitsAtEveryLineBreak)
{
    const QString text = u"a\rb\r\nc\nd\ve\ff\u0085g\u2028h\u2029i\n\nj"_s;
    const QList<QStringView> lines = splitLines(text);
    const QStringList expected{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s, u""_s, u"j"_s};
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST(ElectronFeedReader, ScalarValueCountsLinesUpToLastNonBlank)
{
    const QString text = u"k: |\n  a\n\n  b\n\n\nnext: 1"_s;
    const QList<QStringView> lines = splitLines(text);
    EXPECT_EQ(scalarValue(u" |"_s, lines, 0, 0), (ScalarValue{u"a\n\nb"_s, 3}));
    EXPECT_EQ(scalarValue(u" plain "_s, lines, 0, 0), (ScalarValue{u"plain"_s, 0}));
}

TEST(ElectronFeedReader, BlockHeaders)
{
    EXPECT_EQ(blockHeader(u"|"_s), (BlockHeader{BlockStyle::Literal, Chomping::Clip, std::nullopt}));
    EXPECT_EQ(blockHeader(u">+"_s), (BlockHeader{BlockStyle::Folded, Chomping::Keep, std::nullopt}));
    EXPECT_EQ(blockHeader(u"|2-"_s), (BlockHeader{BlockStyle::Literal, Chomping::Strip, 2}));
    EXPECT_EQ(blockHeader(u"|29"_s), (BlockHeader{BlockStyle::Literal, Chomping::Clip, 9}));
    EXPECT_EQ(blockHeader(u"  | # comment"_s), (BlockHeader{BlockStyle::Literal, Chomping::Clip, std::nullopt}));
    EXPECT_EQ(blockHeader(u"|0"_s), std::nullopt);
    EXPECT_EQ(blockHeader(u"# | "_s), std::nullopt);
    EXPECT_EQ(blockHeader(u"text |"_s), std::nullopt);
}

TEST(ElectronFeedReader, ReadsFileEntries)
{
    const QString feed = uR"(version: 1.0.0
files:
  - url: App-1.0.0-arm64.zip
    sha512: "abc=="
    size: 123
  - sha512: no-url
    size: 5
  - url: App-1.0.0.dmg
    size: 12a
  - url: 'App-x64.zip'
    size: +5
  -
  - url: |
      Block.zip
    size: -9223372036854775808
  - url: Big.zip
    size: 9223372036854775808
path: App-1.0.0-arm64.zip
  - url: ignored-after-list.zip
files: again
- url: Second.zip
)"_s;
    const QList<FileEntry> expected{
        {u"App-1.0.0-arm64.zip"_s, u"abc=="_s, 123}, {u"App-1.0.0.dmg"_s, std::nullopt, std::nullopt},
        {u"App-x64.zip"_s, std::nullopt, 5},         {u"Block.zip"_s, std::nullopt, std::numeric_limits<qint64>::min()},
        {u"Big.zip"_s, std::nullopt, std::nullopt},  {u"Second.zip"_s, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(fileEntries(feed), expected);
    EXPECT_EQ(fileEntries(QString(feed).replace(u"\n"_s, u"\r\n"_s)), expected);
}

TEST(ElectronFeedReader, KeysBeforeFirstItemAreIgnored)
{
    EXPECT_TRUE(fileEntries(u"files:\n  url: a.zip\n  -\n    url: b.zip\n"_s).isEmpty());
}

TEST(ElectronFeedReader, DocumentReadOnceItsLimitIsReachedReadsAsEmpty)
{
    const QString feed = u"version: 1.2.0\nfiles:\n  - url: App.zip\n"_s;
    const QUrl address(u"https://updates.example/latest-mac.yml"_s);
    for (const ParseLimit &reached : {test::cancelledLimit(), test::deadlineIn(-1ms)}) {
        EXPECT_TRUE(topLevelFields(feed, reached).isEmpty());
        EXPECT_TRUE(fileEntries(feed, reached).isEmpty());
        EXPECT_EQ(release(feed, address, true, reached), std::nullopt);
    }
    const ParseLimit roomy = test::deadlineIn(1h);
    EXPECT_EQ(topLevelFields(feed, roomy).value(u"version"_s), u"1.2.0"_s);
    EXPECT_EQ(fileEntries(feed, roomy).size(), 1);
    EXPECT_TRUE(release(feed, address, true, roomy));
}

TEST(ElectronFeedReader, OversizedDocumentsReadAsEmpty)
{
    const QString manyLines = u"version: 1\n"_s + QString(maxLines, u'\n');
    EXPECT_TRUE(topLevelFields(manyLines).isEmpty());
    EXPECT_TRUE(fileEntries(u"files:\n  - url: a.zip\n"_s + QString(maxLines, u'\n')).isEmpty());
    EXPECT_EQ(topLevelFields(u"version: 1\n"_s + QString(maxLines - 3, u'\n')).value(u"version"_s), u"1"_s);
}
