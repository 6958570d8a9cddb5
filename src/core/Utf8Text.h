#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillmoss {

// The text of bytes that are wholly UTF-8: nothing when any byte sequence is malformed, an
// overlong form, a surrogate or cut off at the end. A leading byte-order mark is dropped.
// Text from outside is taken whole or not at all, never with replacement characters in it.
std::optional<QString> utf8Text(QByteArrayView bytes);

} // namespace quillmoss
