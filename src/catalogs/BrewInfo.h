#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss::LocalBrewScanner {

// Readers of what `brew info --cask --json=v2 TOKEN` prints. Warnings around the JSON object
// are ignored; output that cannot be read gives nothing or the empty list, never an error.

// The first cask's "version", blanks trimmed; nothing when absent or blank.
std::optional<QString> caskVersionFromInfo(const QString &output);

// The package file names of the first cask, in artifact order.
QStringList caskPackagesFromInfo(const QString &output);

} // namespace quillmoss::LocalBrewScanner
