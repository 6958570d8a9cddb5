#include "core/Timestamp.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(Timestamp, ConvertsToAndFromDateTime)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(Timestamp{0}.toDateTime(), reference);
    EXPECT_EQ(Timestamp::fromDateTime(reference), Timestamp{0});
    const QDateTime later(QDate(2024, 2, 29), QTime(23, 59, 58, 125), Qt::UTC);
    EXPECT_EQ(Timestamp::fromDateTime(later).toDateTime(), later);
    EXPECT_EQ(Timestamp::fromDateTime(later.toOffsetFromUtc(3600)), Timestamp::fromDateTime(later));
    EXPECT_LT(Timestamp{1}, Timestamp{1.5});
    EXPECT_FALSE(Timestamp{1e300}.toDateTime().isValid());
}

TEST(Timestamp, ReadsIso8601TextsStrictly)
{
    // `written`: also in the one form the stores write, whole seconds in UTC.
    const struct {
        const char *text;
        std::optional<double> seconds;
        bool written;
    } cases[] = {
        {"2001-01-01T00:00:00Z", 0.0, true},
        {"2024-02-29T12:34:56Z", 730902896.0, true},
        {"2001-01-01T02:00:00+02:00", 0.0, false},
        {"2000-12-31T23:00:00-01:00", 0.0, false},
        {"2001-01-01T00:00:00+00:00", 0.0, false},
        {"2001-01-01T00:00:01.25Z", 1.25, false},
        {"2001-01-01T00:00:00.000001Z", 0.000001, false},
        {"2001-01-01", std::nullopt, false},
        {"2001-01-01 00:00:00Z", std::nullopt, false},
        {"2001-01-01T00:00:00", std::nullopt, false},
        {"2001-13-01T00:00:00Z", std::nullopt, false},
        {"2001-01-01T00:00:00Z ", std::nullopt, false},
        {"\xef\xbc\x92\xef\xbc\x90\xef\xbc\x90\xef\xbc\x91-01-01T00:00:00Z", std::nullopt, false}, // full-width digits
        {"", std::nullopt, false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto parsed = Timestamp::fromIso8601(text);
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value()) << c.text;
        if (parsed) {
            EXPECT_DOUBLE_EQ(parsed->secondsSinceReferenceDate, *c.seconds) << c.text;
        }
        const auto written = Timestamp::fromWrittenIso8601(text);
        ASSERT_EQ(written.has_value(), c.written) << c.text;
        if (written) {
            EXPECT_EQ(written, parsed) << c.text;
            EXPECT_EQ(written->toIso8601(), text) << c.text;
        }
    }
}
