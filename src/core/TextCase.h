#pragma once

#include <QString>
#include <QStringView>

namespace quillmoss {

// Lower-casing that never depends on the user's locale: under a Turkish locale "I" would
// otherwise become dotless "ı" and identifiers, hosts and file extensions would stop matching.

// Only A-Z change; every other character, ASCII or not, is kept. For identifiers, schemes,
// hosts, extensions, hexadecimal digits: texts whose meaningful letters are ASCII.
QString asciiLowercased(QStringView text);

// Unicode's default (locale-free) full lower-case mapping: "Ä" → "ä", "İ" → "i̇" (i and a
// combining dot above, so the length can grow), "I" → "i" everywhere. For comparing names
// people write.
QString lowercased(QStringView text);

} // namespace quillmoss
