#pragma once

#include "platform/SystemPaths.h"

#include <QString>

#include <optional>

namespace quillmoss {

// A path as the helper judges it: standardized, with every link resolved when it can be.
struct CanonicalPath {
    // Where the item is on this machine, under the system root.
    QString local;
    // The same path as the Mac sees it ("/Applications/X.app"), relative to the system root;
    // absent when the path leads outside the root, which is outside every permitted place.
    std::optional<QString> mac;
};

// `path` (a local path) made absolute-clean, "." and ".." removed, then resolved with realpath;
// when realpath fails (nothing there yet) the cleaned path stands. A relative path has no Mac
// form. Blocking.
CanonicalPath canonicalFileURL(const SystemPaths &paths, const QString &path);

} // namespace quillmoss
