#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// The version texts of an app bundle's Contents/Info.plist; each absent when the file cannot
// be read or the value is not a text.
struct VersionAndBuild {
    // CFBundleShortVersionString.
    std::optional<QString> version;
    // CFBundleVersion.
    std::optional<QString> build;

    friend bool operator==(const VersionAndBuild &, const VersionAndBuild &) = default;
};

VersionAndBuild readVersionAndBuild(const QString &appPath);

// CFBundleName of the bundle's Contents/Info.plist, when it is a text.
std::optional<QString> readBundleName(const QString &appPath);

// CFBundleIdentifier of the bundle's Contents/Info.plist, when it is a text.
std::optional<QString> readBundleIdentifier(const QString &appPath);

} // namespace quillmoss
