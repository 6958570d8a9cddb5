#pragma once

#include "platform/PropertyValue.h"

#include <QString>

#include <optional>

namespace quillmoss {

// The program's own bundle and information dictionary. Run from "X.app/Contents/MacOS/", the
// dictionary is X's Info.plist (empty when it cannot be read); run from the build tree there is
// no bundle and the dictionary is the one this build was made with.
struct OwnBundle {
    // The enclosing "X.app"; none in the build tree.
    std::optional<QString> path;
    PropertyValue::Dictionary info;

    // From the folder of the running executable.
    static OwnBundle find();
    static OwnBundle find(const QString &executableFolder);
    // What this build says of itself: "CFBundleIdentifier", "CFBundleShortVersionString",
    // "CFBundleVersion", and the feed address and public key it was configured with, each left
    // out when empty.
    static PropertyValue::Dictionary builtInfo();

    // The string under `key`; none when missing or of another kind.
    std::optional<QString> string(const QString &key) const;
};

} // namespace quillmoss
