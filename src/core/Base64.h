#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace quillmoss {

enum class Base64LineBreaks {
    Refuse, // the text is one unbroken run of base64 characters
    Allow,  // "\n" and "\r" anywhere are skipped, for wrapped forms (PEM bodies, wrapped plist data)
};

// Strict standard base64 (alphabet A-Z a-z 0-9 + /): the padding "=" is required, so the
// length (without line breaks) is a multiple of four, and "=" appears only as the last one or
// two characters. Any other character, including spaces and tabs and the URL-safe "-" and
// "_", answers nothing. Unused low bits in the last group are not checked. An empty text
// decodes to empty bytes.
std::optional<QByteArray> decodeBase64(QByteArrayView text, Base64LineBreaks lineBreaks = Base64LineBreaks::Refuse);
std::optional<QByteArray> decodeBase64(QStringView text, Base64LineBreaks lineBreaks = Base64LineBreaks::Refuse);

} // namespace quillmoss
