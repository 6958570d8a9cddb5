#pragma once

#include <QString>

namespace quillmoss {

// Why a piece of stored or received data could not be read as a record. Only the first
// failure is kept: once a member fails, the record and everything containing it fail.
struct DecodeError {
    enum class Kind {
        TypeMismatch,  // a member of the wrong JSON type, or an enum case object without exactly one case
        ValueNotFound, // a required member holding null
        KeyNotFound,   // a required member missing
        DataCorrupted, // the right JSON type but an unusable value (bad URL, unknown raw value, 1.5 as integer)
    };

    Kind kind = Kind::DataCorrupted;
    QString path;        // where, as "apps[3].source.macOS._0"; empty for the top level
    QString description; // why, in a sentence

    QString message() const { return path.isEmpty() ? description : path + QStringLiteral(": ") + description; }

    friend bool operator==(const DecodeError &, const DecodeError &) = default;
};

} // namespace quillmoss
