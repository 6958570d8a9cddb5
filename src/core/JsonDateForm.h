#pragma once

namespace quillmoss {

// How a store writes its dates. The form belongs to the store, not to the record: the same
// record may be embedded in stores of either form, so encoders and decoders carry it down
// to nested records.
enum class JsonDateForm {
    SecondsSinceReferenceDate, // a JSON number of seconds since 2001-01-01 00:00:00 UTC, fraction allowed
    Iso8601,                   // a text such as "2024-05-06T07:08:09Z": whole seconds in UTC, no other form is read
};

} // namespace quillmoss
