#pragma once

#include <QString>
#include <QStringView>

namespace quillmoss::AppScanner {

// The invisible format characters that bundles put around names (bidirectional marks,
// embeddings and isolates, zero-width spaces and joiners, the byte-order mark): 17 code points.
inline constexpr QStringView invisibleNameCharacters =
    u"\u061C\u200B\u200C\u200D\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2060\u2066\u2067\u2068\u2069\uFEFF";

// `name` without the invisible characters and without white space and line breaks at either
// end; `fallback`, unchanged, when nothing is left.
QString cleanName(const QString &name, const QString &fallback);

} // namespace quillmoss::AppScanner
