#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// The file the bundle at `bundlePath` runs: Contents/MacOS/<CFBundleExecutable> of its
// Info.plist, spelled under `bundlePath` (trailing slashes dropped), whether or not that file
// exists. Nothing when the Info.plist cannot be read as a dictionary, when the name is missing,
// not a text, or not one plain path component, or when the path with its links resolved lies
// outside the bundle: the name comes from the bundle, and must never point us at another
// program or file.
std::optional<QString> bundleExecutable(const QString &bundlePath);

} // namespace quillmoss
