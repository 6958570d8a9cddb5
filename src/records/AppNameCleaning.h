#pragma once

#include <QString>

namespace quillmoss::AppScanner {

// The invisible format characters that bundles put around names (bidirectional marks,
// embeddings and isolates, zero-width spaces and joiners, the byte-order mark): 17 code points.
extern const QString invisibleNameCharacters;

// `name` without the invisible characters and without white space and line breaks at either
// end; `fallback`, unchanged, when nothing is left.
QString cleanName(const QString &name, const QString &fallback);

} // namespace quillmoss::AppScanner
