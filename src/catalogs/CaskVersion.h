#pragma once

#include <QString>

namespace quillmoss::VersionComparator {

// Whether cask version text `a` is newer than `b`. Casks write a version and a build joined by
// "," and prefixes such as "v"; when the plain comparison does not find `a` newer, `b` is split
// into its version and comma build and judged by the many-format rules.
bool isNewerCaskVersion(const QString &a, const QString &b);

} // namespace quillmoss::VersionComparator
