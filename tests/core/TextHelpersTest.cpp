#include "core/Regex.h"
#include "core/TextCase.h"
#include "core/Utf8Text.h"
#include "support/Printers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Makes the Turkish locale the default while alive, where locale-aware lower-casing of "I"
// gives a dotless "ı".
class TurkishLocale
{
public:
    TurkishLocale() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    ~TurkishLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST(TextCase, LowerCasingIgnoresTheLocale)
{
    const TurkishLocale turkish;
    ASSERT_EQ(QLocale().toLower(u"I"_s), u"ı"_s); // the trap being avoided
    const struct {
        QString text;
        QString ascii;
        QString unicode;
    } cases[] = {
        {u"INFO.PLIST"_s, u"info.plist"_s, u"info.plist"_s},
        {u"Istanbul"_s, u"istanbul"_s, u"istanbul"_s},
        {u"İSTANBUL"_s, u"İstanbul"_s, u"i\u0307stanbul"_s},
        {u"ÄPFEL Ωmega"_s, u"Äpfel Ωmega"_s, u"äpfel ωmega"_s},
        {u"ＡＢＣ"_s, u"ＡＢＣ"_s, u"ａｂｃ"_s},
        {u"already lower 123 @[`{"_s, u"already lower 123 @[`{"_s, u"already lower 123 @[`{"_s},
        {u""_s, u""_s, u""_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(asciiLowercased(c.text), c.ascii) << c.text.toStdString();
        EXPECT_EQ(lowercased(c.text), c.unicode) << c.text.toStdString();
    }
}

TEST(Utf8Text, TakesWhollyUtf8TextOrNothing)
{
    const struct {
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"", u""_s},
        {"plain", u"plain"_s},
        {"caf\xc3\xa9 \xf0\x9f\x8d\xb5", u"café 🍵"_s},
        {"\xef\xbb\xbf"
         "after a mark",
         u"after a mark"_s},
        {"\xef\xbb\xbf", u""_s},
        {"stray \xff byte", std::nullopt},
        {"cut off \xc3", std::nullopt},
        {"cut off \xf0\x9f\x8d", std::nullopt},
        {"overlong \xc0\xaf", std::nullopt},
        {"surrogate \xed\xa0\x80", std::nullopt},
        {"past U+10FFFF \xf4\x90\x80\x80", std::nullopt},
        {QByteArray("nul\0inside", 10), u"nul\0inside"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8Text(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(Regex, CompiledPatternIsSharedAcrossThreads)
{
    auto isVersion = [](const QString &text) {
        static const QRegularExpression version = compileRegex(u"^[0-9]+(\\.[0-9]+)*$"_s);
        return version.match(text).hasMatch();
    };
    const struct {
        QString text;
        bool matches;
    } cases[] = {
        {u"1"_s, true}, {u"14.2.1"_s, true}, {u"1."_s, false}, {u"v1"_s, false}, {u"١٢"_s, false}, {u""_s, false},
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (const auto &c : cases)
                EXPECT_EQ(isVersion(c.text), c.matches) << c.text.toStdString();
        });
    }
    for (auto &thread : threads)
        thread.join();

    const QRegularExpression caseless = compileRegex(u"^app\\.zip$"_s, QRegularExpression::CaseInsensitiveOption);
    EXPECT_TRUE(caseless.match(u"App.ZIP"_s).hasMatch());
}

TEST(RegexDeathTest, InvalidPatternStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(compileRegex(u"([unclosed"_s), "Invalid regular expression");
}
