/*
 * Exercises JSON encoding and decoding with small records that stand in for real ones, each with a
 * decode function and an encode function that must agree on member names. Values go from record to
 * QJsonObject to text and back, through Qt's writer and SwiftJsonWriter, and must come out equal.
 * Broken input must yield one error that gives its kind, the path to the member and a description.
 * The later tests cover the readers that are more forgiving: lenient members, whole numbers taken
 * through a double, and objects or arrays taken as they are.
 */
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/SwiftJsonWriter.h"
#include "support/Printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// A record shaped like the program's own: required text, optional URL, optional flag,
// required date, raw-text enum, optional integer and an optional enum with a value case.
enum class Channel { Stable, Beta };

// Unknown text gives nothing, which the decoder reports as corrupted data: "nightly" ends as the
// error Unknown value "nightly".
std::optional<Channel> channelFromRawValue(const QString &raw)
{
    if (raw == u"stable")
        return Channel::Stable;
    if (raw == u"beta")
        return Channel::Beta;
    return std::nullopt;
}

// Anything but Stable is written as "beta", so a new channel needs a branch here as well as in
// channelFromRawValue.
QString rawValue(Channel channel)
{
    return channel == Channel::Stable ? QStringLiteral("stable") : QStringLiteral("beta");
}

// In JSON this is an object whose one key names the case. Equality compares version in both cases,
// so an AppleSilicon value must leave it empty to equal a decoded one.
struct Requirement {
    enum class Case { MacOS, AppleSilicon };
    Case which = Case::AppleSilicon;
    QString version; // MacOS only
    friend bool operator==(const Requirement &, const Requirement &) = default;
};

// The number from enumCase is the position in the list passed to it, so the labels of the switch
// must follow the order of that list.
Requirement decodeRequirement(JsonDecoder &in)
{
    switch (in.enumCase({u"macOS", u"appleSilicon"})) {
    case 0:
        return {Requirement::Case::MacOS, in.caseValue(u"macOS", jsonRead::text)};
    case 1:
        return {Requirement::Case::AppleSilicon, {}};
    }
    // Reached when neither case was found. The value does not matter then, because the decoder
    // holds the failure and the record as a whole is refused, as with "requirement":{}.
    return {};
}

// The value of a case goes under the key _0, giving {"macOS":{"_0":"14.0"}}. A case without a
// value still gets an empty object, {"appleSilicon":{}}.
void encodeRequirement(JsonEncoder &out, const Requirement &requirement)
{
    if (requirement.which == Requirement::Case::MacOS)
        out.enumCase(u"macOS", [&](JsonEncoder &values) { values.text(u"_0", requirement.version); });
    else
        out.enumCase(u"appleSilicon");
}

struct Sample {
    QString name;
    std::optional<QUrl> homepage;
    std::optional<bool> flag;
    Timestamp date;
    Channel channel = Channel::Stable;
    std::optional<qint64> size;
    std::optional<Requirement> requirement;
    friend bool operator==(const Sample &, const Sample &) = default;
};

// There is no check between the reads: after a failure the rest still run, and the decoder keeps
// the first error. The order of these lines therefore decides which error is reported when several
// members are bad, with name ahead of date and channel.
Sample decodeSample(JsonDecoder &in)
{
    Sample s;
    s.name = in.text(u"name");
    s.homepage = in.optionalUrl(u"homepage");
    s.flag = in.optionalBoolean(u"flag");
    s.date = in.date(u"date");
    s.channel = in.rawEnum(u"channel", channelFromRawValue);
    s.size = in.optionalInteger(u"size");
    s.requirement = in.optionalRecord(u"requirement", decodeRequirement);
    return s;
}

// An optional without a value writes no member at all, not a null. A flag that holds false does
// have a value and is written.
void encodeSample(JsonEncoder &out, const Sample &s)
{
    out.text(u"name", s.name);
    out.url(u"homepage", s.homepage);
    out.boolean(u"flag", s.flag);
    out.date(u"date", s.date);
    out.rawEnum(u"channel", s.channel, rawValue);
    out.integer(u"size", s.size);
    out.record(u"requirement", s.requirement, encodeRequirement);
}

// A container of records, for arrays and for the date form reaching nested records.
struct Shelf {
    QList<Sample> samples;
    // No list and an empty list are different values here, and the comparison tells them apart.
    std::optional<QList<QString>> tags;
    std::optional<Timestamp> updated;
    friend bool operator==(const Shelf &, const Shelf &) = default;
};

// The samples are read before the updated date, so a bad date inside a sample is reported ahead of
// a bad one on the shelf. Wrapping decodeSample in jsonRead::record makes it usable on array
// elements, with the index in the error path, as in samples[1].name.
Shelf decodeShelf(JsonDecoder &in)
{
    Shelf shelf;
    shelf.samples = in.array(u"samples", jsonRead::record(decodeSample));
    shelf.tags = in.optionalArray(u"tags", jsonRead::text);
    shelf.updated = in.optionalDate(u"updated");
    return shelf;
}

void encodeShelf(JsonEncoder &out, const Shelf &shelf)
{
    out.array(u"samples", shelf.samples, jsonWrite::record(encodeSample));
    out.array(u"tags", shelf.tags, jsonWrite::text);
    out.date(u"updated", shelf.updated);
}

// Sets every field, with values that are easy to damage on the way: a date with six decimals, the
// largest 64-bit integer, which a double cannot hold exactly, a URL with a query and a fragment, a
// flag that is false, and an enum case with a value.
Sample fullSample()
{
    return {QStringLiteral("Pathfinder"),
            QUrl(QStringLiteral("https://example.com/app?x=1#top")),
            false,
            Timestamp{700000000.123456},
            Channel::Beta,
            std::numeric_limits<qint64>::max(),
            Requirement{Requirement::Case::MacOS, QStringLiteral("14.0")}};
}

// Text from Qt's own writer, to set beside that of SwiftJsonWriter.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Starts from raw text, so a syntax error comes back as a DecodeError just like a wrong member
// does.
Result<Sample, DecodeError> decodeText(const char *json)
{
    return decodeRecord(QByteArray(json), decodeSample);
}

} // namespace

TEST(JsonCodec, RecordWithOnlyRequiredFieldsWritesExactlyThoseMembers)
{
    const Sample minimal{QStringLiteral("A"), {}, {}, Timestamp{1}, Channel::Stable, {}, {}};
    const QJsonObject object = encodeRecord(minimal, encodeSample);
    // QJsonObject keeps its keys sorted, so the expected list is alphabetical and not in the order
    // in which encodeSample writes.
    EXPECT_EQ(object.keys(), (QStringList{u"channel"_s, u"date"_s, u"name"_s}));
    EXPECT_EQ(compact(object), QByteArray(R"({"channel":"stable","date":1,"name":"A"})"));

    const auto decoded = decodeRecord(object, decodeSample);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(*decoded, minimal);
    EXPECT_FALSE(decoded->flag.has_value());
}

TEST(JsonCodec, EveryFieldSurvivesBothWriters)
{
    const Sample sample = fullSample();
    const QJsonObject object = encodeRecord(sample, encodeSample);
    // Each text is parsed afresh, so the check covers the written form and not just the object in
    // memory. The pretty form also shows that added white space does no harm.
    for (const QByteArray &bytes : {compact(object), SwiftJsonWriter::write(object, {.pretty = true})}) {
        const auto decoded = decodeRecord(bytes, decodeSample);
        ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
        EXPECT_EQ(*decoded, sample) << bytes.toStdString();
        // A flag written as false is false, not absent.
        ASSERT_TRUE(decoded->flag.has_value());
        EXPECT_FALSE(*decoded->flag);
    }
    EXPECT_EQ(object.value(u"requirement").toObject(), QJsonDocument::fromJson(R"({"macOS":{"_0":"14.0"}})").object());
}

TEST(JsonCodec, NullOptionalMembersAndUnknownMembersAreIgnored)
{
    // For an optional member null means the same as missing. The unknown member holds nested data,
    // which has to be passed over whole.
    const auto decoded = decodeText(R"({"name":"A","date":0,"channel":"beta","homepage":null,"flag":null,
                                        "size":null,"requirement":null,"unknown":{"x":[1,2]}})");
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_FALSE(decoded->homepage);
    EXPECT_FALSE(decoded->flag);
    EXPECT_FALSE(decoded->size);
    EXPECT_FALSE(decoded->requirement);
    EXPECT_EQ(decoded->channel, Channel::Beta);
}

// The kinds divide the failures: a missing member is KeyNotFound, a null for a required one is
// ValueNotFound, a value of the wrong JSON type is TypeMismatch, and a value of the right type
// with unusable content is DataCorrupted. An enum object with no case or two cases counts as a
// TypeMismatch. The path runs down to the innermost member, as in requirement.macOS._0.
TEST(JsonCodec, FailuresNameTheMemberAndTheReason)
{
    using Kind = DecodeError::Kind;
    struct Case {
        const char *json;
        Kind kind;
        const char *path;
        const char *description;
    };
    // Each object is valid apart from the member under test.
    const Case cases[] = {
        {R"({"date":0,"channel":"stable"})", Kind::KeyNotFound, "name", "No value associated with key \"name\"."},
        {R"({"name":null,"date":0,"channel":"stable"})", Kind::ValueNotFound, "name",
         "Expected a value but found null instead."},
        {R"({"name":5,"date":0,"channel":"stable"})", Kind::TypeMismatch, "name",
         "Expected to decode text but found a number instead."},
        {R"({"name":"A","channel":"stable"})", Kind::KeyNotFound, "date", "No value associated with key \"date\"."},
        {R"({"name":"A","date":"2024-01-01T00:00:00Z","channel":"stable"})", Kind::TypeMismatch, "date",
         "Expected to decode a date but found a string instead."},
        {R"({"name":"A","date":0,"channel":"nightly"})", Kind::DataCorrupted, "channel", "Unknown value \"nightly\"."},
        {R"({"name":"A","date":0,"channel":0})", Kind::TypeMismatch, "channel",
         "Expected to decode text but found a number instead."},
        {R"({"name":"A","date":0,"channel":"stable","flag":"true"})", Kind::TypeMismatch, "flag",
         "Expected to decode a Boolean but found a string instead."},
        {R"({"name":"A","date":0,"channel":"stable","homepage":"not a url"})", Kind::DataCorrupted, "homepage",
         "Invalid URL string."},
        {R"({"name":"A","date":0,"channel":"stable","homepage":""})", Kind::DataCorrupted, "homepage",
         "Invalid URL string."},
        {R"({"name":"A","date":0,"channel":"stable","homepage":"relative/path"})", Kind::DataCorrupted, "homepage",
         "Invalid URL string."},
        {R"({"name":"A","date":0,"channel":"stable","homepage":7})", Kind::TypeMismatch, "homepage",
         "Expected to decode a URL but found a number instead."},
        {R"({"name":"A","date":0,"channel":"stable","size":1.5})", Kind::DataCorrupted, "size",
         "The number 1.5 is not a 64-bit integer."},
        {R"({"name":"A","date":0,"channel":"stable","size":9223372036854775808})", Kind::DataCorrupted, "size",
         "The number 9.2233720368547758e+18 is not a 64-bit integer."},
        {R"({"name":"A","date":0,"channel":"stable","size":"1"})", Kind::TypeMismatch, "size",
         "Expected to decode an integer but found a string instead."},
        {R"({"name":"A","date":0,"channel":"stable","requirement":{"macOS":{"_0":"14.0"},"appleSilicon":{}}})",
         Kind::TypeMismatch, "requirement", "Invalid number of keys found, expected one."},
        {R"({"name":"A","date":0,"channel":"stable","requirement":{}})", Kind::TypeMismatch, "requirement",
         "Invalid number of keys found, expected one."},
        {R"({"name":"A","date":0,"channel":"stable","requirement":{"macOS":{}}})", Kind::KeyNotFound,
         "requirement.macOS._0", "No value associated with key \"_0\"."},
        {R"({"name":"A","date":0,"channel":"stable","requirement":{"macOS":{"_0":14}}})", Kind::TypeMismatch,
         "requirement.macOS._0", "Expected to decode text but found a number instead."},
        {R"({"name":"A","date":0,"channel":"stable","requirement":{"appleSilicon":true}})", Kind::TypeMismatch,
         "requirement.appleSilicon", "Expected to decode an object but found a Boolean instead."},
        {R"({"name":"A","date":0,"channel":"stable","requirement":"appleSilicon"})", Kind::TypeMismatch, "requirement",
         "Expected to decode an object but found a string instead."},
        // Only the first failure, in reading order, is kept.
        {R"({"name":1,"date":0,"channel":"nightly"})", Kind::TypeMismatch, "name",
         "Expected to decode text but found a number instead."},
    };
    for (const Case &c : cases) {
        const auto decoded = decodeText(c.json);
        ASSERT_FALSE(decoded) << c.json;
        // Compares kind, path and description together, so a change of wording fails here too.
        EXPECT_EQ(decoded.error(), (DecodeError{c.kind, QString::fromUtf8(c.path), QString::fromUtf8(c.description)}))
            << c.json << " → " << decoded.error().message().toStdString();
    }
}

// Keys that are not in the list given to enumCase do not count towards the one that is expected:
// {"appleSilicon":{},"other":1} has a single case and passes, while macOS beside appleSilicon is
// refused in the test above. Extra members inside a case are passed over as well.
TEST(JsonCodec, EnumCaseCountsOnlyMembersThatAreCases)
{
    const struct {
        const char *requirement;
        Requirement expected;
    } cases[] = {
        {R"({"appleSilicon":{},"other":1})", {Requirement::Case::AppleSilicon, {}}},
        {R"({"appleSilicon":{"ignored":true}})", {Requirement::Case::AppleSilicon, {}}},
        {R"({"macOS":{"_0":"14.0","_1":"x"},"other":{}})", {Requirement::Case::MacOS, QStringLiteral("14.0")}},
    };
    for (const auto &c : cases) {
        const QByteArray json =
            R"({"name":"A","date":0,"channel":"stable","requirement":)" + QByteArray(c.requirement) + "}";
        const auto decoded = decodeRecord(json, decodeSample);
        ASSERT_TRUE(decoded) << c.requirement << " " << decoded.error().message().toStdString();
        EXPECT_EQ(decoded->requirement, c.expected) << c.requirement;
    }
    // A default Requirement is AppleSilicon, the case without a value.
    EXPECT_EQ(compact(encodeRecord(Requirement{}, encodeRequirement)), QByteArray(R"({"appleSilicon":{}})"));
}

// 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, so reading it exactly
// shows that it did not pass through a double. The limits of the type are accepted and
// 9223372036854775808, one past the largest, is refused rather than wrapped or clamped. How a
// number is spelled does not matter as long as it is whole: 1e2 is read as 100 and written back as
// 100.
TEST(JsonCodec, IntegersAreExactOverSixtyFourBits)
{
    const struct {
        const char *number;
        std::optional<qint64> expected;
    } cases[] = {
        {"9007199254740993", 9007199254740993LL},
        {"-9007199254740993", -9007199254740993LL},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"0", 0},
        {"-0", 0},
        {"1.0", 1}, // whole, however written
        {"1e2", 100},
        {"9223372036854775808", std::nullopt},
        {"-10000000000000000000", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"1.5", std::nullopt},
        {"-0.5", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const auto &c : cases) {
        const QByteArray json = R"({"name":"A","date":0,"channel":"stable","size":)" + QByteArray(c.number) + "}";
        const auto decoded = decodeRecord(json, decodeSample);
        // Asks whether a value is expected, not whether it is nonzero, so the rows that expect 0
        // go on to the checks below.
        if (!c.expected) {
            EXPECT_FALSE(decoded) << c.number;
            continue;
        }
        ASSERT_TRUE(decoded) << c.number << " " << decoded.error().message().toStdString();
        EXPECT_EQ(decoded->size, c.expected) << c.number;
        // And the integer is written back digit for digit.
        EXPECT_EQ(SwiftJsonWriter::write(encodeRecord(*decoded, encodeSample))
                      .contains("\"size\":" + QByteArray::number(*c.expected)),
                  true);
    }
}

// The values must come back exactly, with no tolerance, so both writers have to put out enough
// digits to restore the same double. The list includes a microsecond on either side of the
// reference date or far from it, and times before that date, which are negative.
TEST(JsonCodec, DatesKeepFractionsOfASecond)
{
    const double seconds[] = {0,         700000000.123456, 700000000.000001, -0.000001,
                              1e9 + 0.5, -978307200.25,    123.456789012};
    for (double value : seconds) {
        Sample sample = fullSample();
        sample.date = Timestamp{value};
        const QJsonObject object = encodeRecord(sample, encodeSample);
        for (const QByteArray &bytes : {compact(object), SwiftJsonWriter::write(object)}) {
            const auto decoded = decodeRecord(bytes, decodeSample);
            ASSERT_TRUE(decoded) << bytes.toStdString();
            EXPECT_EQ(decoded->date.secondsSinceReferenceDate, value) << bytes.toStdString();
        }
    }
}

// The date form is given once, for the whole document, and has to be handed down to the records
// inside the array. Reading needs the same form as writing, since nothing in the call without it
// tells the decoder to expect text.
TEST(JsonCodec, Iso8601FormReachesNestedRecords)
{
    Shelf shelf;
    shelf.samples = {fullSample()};
    // 737000000 seconds are 8530 days and 8000 seconds after the start of 2001, which is 02:13:20
    // on 10 May 2024. The extra 0.75 is there to be lost, so the decoded date is compared with the
    // whole number.
    shelf.samples[0].date = Timestamp{737000000.75};
    shelf.updated = Timestamp{0};
    const QJsonObject object = encodeRecord(shelf, encodeShelf, JsonDateForm::Iso8601);
    EXPECT_EQ(object.value(u"updated").toString(), u"2001-01-01T00:00:00Z"_s);
    // Whole seconds only: the fraction is dropped when written.
    EXPECT_EQ(object.value(u"samples").toArray().at(0).toObject().value(u"date").toString(), u"2024-05-10T02:13:20Z"_s);

    const auto decoded = decodeRecord(object, decodeShelf, JsonDateForm::Iso8601);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(decoded->samples.at(0).date, Timestamp{737000000});
    // The same document read as seconds fails at the first date.
    const auto wrongForm = decodeRecord(object, decodeShelf);
    // The path points into the first sample and not at updated, because decodeShelf reads the
    // samples first.
    ASSERT_FALSE(wrongForm);
    EXPECT_EQ(wrongForm.error().path, u"samples[0].date"_s);
}

TEST(JsonCodec, ArraysFailAtTheElement)
{
    Shelf shelf{{fullSample(), fullSample()}, QList<QString>{u"a"_s, u"b"_s}, {}};
    QJsonObject object = encodeRecord(shelf, encodeShelf);
    const auto decoded = decodeRecord(object, decodeShelf);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(*decoded, shelf);

    // Qt's JSON containers are values, so toArray and toObject give copies. The changed sample has
    // to be put back into the array, and the array into the object, or the decoder would still see
    // the old name.
    QJsonArray samples = object.value(u"samples").toArray();
    QJsonObject second = samples.at(1).toObject();
    second.remove(u"name");
    samples.replace(1, second);
    object.insert(u"samples", samples);
    const auto missingName = decodeRecord(object, decodeShelf);
    ASSERT_FALSE(missingName);
    EXPECT_EQ(missingName.error().path, u"samples[1].name"_s);

    // Starts again from an intact object. The sample without a name would otherwise fail first and
    // hide the error in the tags.
    object = encodeRecord(shelf, encodeShelf);
    // A null is forgiven as an optional member but not as an element: it makes the list fail at
    // its index.
    object.insert(u"tags", QJsonArray{u"a"_s, QJsonValue::Null});
    const auto nullTag = decodeRecord(object, decodeShelf);
    ASSERT_FALSE(nullTag);
    EXPECT_EQ(nullTag.error().kind, DecodeError::Kind::ValueNotFound);
    EXPECT_EQ(nullTag.error().path, u"tags[1]"_s);

    // A document whose top level is an array of records.
    const auto list = decodeValue(QJsonArray{encodeRecord(fullSample(), encodeSample), QJsonObject()},
                                  jsonRead::array(jsonRead::record(decodeSample)));
    // With no member above it, the path starts at the index. The message joins path and
    // description with a colon.
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().message(), u"[1].name: No value associated with key \"name\"."_s);
}

// Text that cannot be parsed, the empty text included, is corrupted data. [1,2] is valid JSON of
// the wrong type, so it is a mismatch instead.
TEST(JsonCodec, TextThatIsNotARecordFails)
{
    const struct {
        const char *json;
        DecodeError::Kind kind;
    } cases[] = {
        {"", DecodeError::Kind::DataCorrupted},
        {"{\"name\":", DecodeError::Kind::DataCorrupted},
        {"not json", DecodeError::Kind::DataCorrupted},
        {"[1,2]", DecodeError::Kind::TypeMismatch},
    };
    for (const auto &c : cases) {
        const auto decoded = decodeText(c.json);
        ASSERT_FALSE(decoded) << c.json;
        EXPECT_EQ(decoded.error().kind, c.kind) << c.json << " " << decoded.error().message().toStdString();
    }
}

// A lenient reader turns its own failure into an absent value and leaves no error behind. It does
// so for the whole value it wraps: in ["x",1] one bad element costs the entire list, and "x" is
// not kept.
TEST(JsonCodec, LenientMembersCountAsAbsentWithoutFailingTheRecord)
{
    struct Tolerant {
        std::optional<qint64> count;
        std::optional<QList<QString>> names;
        QString id;
    };
    const auto decodeTolerant = [](JsonDecoder &in) {
        Tolerant t;
        t.count = in.optional(u"count", jsonRead::lenient(jsonRead::integer));
        t.names = in.optional(u"names", jsonRead::lenient(jsonRead::array(jsonRead::text)));
        // Read after the lenient members, so an error left by one of them would be the first and
        // would be reported in place of this one. The last check depends on that: count is "x"
        // there, yet the path must be id.
        t.id = in.text(u"id");
        return t;
    };
    const struct {
        const char *json;
        std::optional<qint64> count;
        std::optional<QList<QString>> names;
    } cases[] = {
        {R"({"id":"a","count":3,"names":["x","y"]})", 3, QList<QString>{u"x"_s, u"y"_s}},
        {R"({"id":"a","count":"3","names":["x",1]})", std::nullopt, std::nullopt},
        {R"({"id":"a","count":1.5,"names":"x"})", std::nullopt, std::nullopt},
        {R"({"id":"a","names":["x",null]})", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto decoded = decodeRecord(QByteArray(c.json), decodeTolerant);
        ASSERT_TRUE(decoded) << c.json << " " << decoded.error().message().toStdString();
        EXPECT_EQ(decoded->count, c.count) << c.json;
        EXPECT_EQ(decoded->names, c.names) << c.json;
    }
    // Only the lenient members are tolerated: a bad required member still fails the record.
    const auto strict = decodeRecord(QByteArray(R"({"id":7,"count":"x"})"), decodeTolerant);
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().path, u"id"_s);
}

// A number written with a fraction or an exponent is taken at the value its double has, so
// 9007199254740993.0 gives 9007199254740992, while plain digits such as 9223372036854775807 stay
// exact. The result must still be whole and within 64 bits. Text and Booleans are refused, not
// converted.
TEST(JsonCodec, WholeNumbersOfOtherProgramsReachSixtyFourBitsThroughTheirDouble)
{
    const struct {
        const char *number;
        std::optional<qint64> expected;
    } cases[] = {
        {"42", 42},
        {"42.0", 42},
        {"-7", -7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        // Beyond 2^53, where a strict integer refuses a double, its value is taken as it is.
        {"1e17", 100000000000000000LL},
        {"9007199254740993.0", 9007199254740992LL},
        {"42.5", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"1e30", std::nullopt},
        {"\"42\"", std::nullopt},
        {"true", std::nullopt},
    };
    for (const auto &c : cases) {
        // Puts the bare value into an array to make a document of it, then takes it out again as
        // element 0.
        const auto parsed = parseJson("[" + QByteArray(c.number) + "]");
        ASSERT_TRUE(parsed) << c.number;
        const auto read = decodeValue(parsed->toArray().at(0), jsonRead::wholeNumber);
        // Turns any error into an empty optional, so one comparison serves for accepted and
        // refused numbers alike.
        EXPECT_EQ(read ? std::optional(*read) : std::nullopt, c.expected) << c.number;
    }
}

TEST(JsonCodec, ObjectsAndArraysReadAsTheyAreOnlyWhenOfThatKind)
{
    const auto parsed = parseJson(R"({"object":{"a":null},"array":[null,1,"x"],"text":"x"})");
    ASSERT_TRUE(parsed);
    // Uses a decoder directly instead of decodeRecord, so that its error state can be looked at
    // between reads. All reads below share that state.
    JsonDecoder in(parsed->toObject());
    EXPECT_EQ(in.optional(u"object", jsonRead::object), QJsonObject({{u"a"_s, QJsonValue()}}));
    // Elements are not read: a null one does not fail the array.
    EXPECT_EQ(in.optional(u"array", jsonRead::elements), QJsonArray({QJsonValue(), 1, u"x"_s}));
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.optional(u"array", jsonRead::lenient(jsonRead::object)), std::nullopt);
    EXPECT_EQ(in.optional(u"text", jsonRead::lenient(jsonRead::elements)), std::nullopt);
    EXPECT_FALSE(in.failed());
    // This has to be the last read: without lenient the mismatch stays in the decoder, and
    // failed() could no longer be expected to be false after it.
    EXPECT_EQ(in.optional(u"object", jsonRead::elements), std::nullopt);
    ASSERT_TRUE(in.error());
    EXPECT_EQ(in.error()->path, u"object"_s);
    EXPECT_EQ(in.error()->kind, DecodeError::Kind::TypeMismatch);
}
