#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace quillmoss {

// An instant as the stores write it: seconds since 2001-01-01 00:00:00 UTC held as a double.
// A date read from a store and written back is therefore the same number to the last bit;
// QDateTime keeps milliseconds only, so it is the conversion for display and arithmetic,
// not the stored form. A double keeps well under a microsecond for dates of this century.
struct Timestamp {
    static constexpr qint64 referenceDateUnixSeconds = 978307200;

    double secondsSinceReferenceDate = 0;

    // `dateTime` must be valid.
    static Timestamp fromDateTime(const QDateTime &dateTime);
    // In UTC, rounded to the millisecond; invalid for instants QDateTime cannot hold.
    QDateTime toDateTime() const;

    // Accepts "YYYY-MM-DDTHH:MM:SS" with an optional fraction and "Z" or "+HH:MM"/"-HH:MM";
    // answers nothing for any other text.
    static std::optional<Timestamp> fromIso8601(QStringView text);
    // Accepts only the form toIso8601 writes, "YYYY-MM-DDTHH:MM:SSZ": no fraction, no offset.
    static std::optional<Timestamp> fromWrittenIso8601(QStringView text);
    // "YYYY-MM-DDTHH:MM:SSZ", the fraction dropped (the instant rounded down to its second).
    QString toIso8601() const;

    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
};

} // namespace quillmoss
