#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace quillmoss {

// A kept version's label ("2.1 (2100)") taken apart into its version and its build: the build
// is the text in the last " (…)" that ends the label. A label without one is all version, so
// "(7)" alone is a version.
std::pair<QString, std::optional<QString>> splitVersionAndBuild(const QString &label);

} // namespace quillmoss
