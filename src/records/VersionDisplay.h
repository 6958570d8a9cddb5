#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillmoss {

// The characters after which a version change may be cut for display.
inline constexpr std::array<char16_t, 6> versionSeparators{u'.', u'-', u'_', u'+', u' ', u'('};

// A version as the pages show it: the cleaned short version (or the text unchanged when
// cleaning leaves nothing), followed by " (build)" when a build is given that says something
// the short version does not. The build is shown exactly as it came.
QString displayVersion(const QString &shortVersion, const std::optional<QString> &buildVersion);

// "14.0.0" → "14", "10.15" stays: the minimum system version as people say it. Empty pieces
// ("12..0") are dropped; a lone "0" is kept.
QString dropTrailingZeros(const QString &version);

// A shown version cut into the part it shares with a reference version and the part that
// changed, so a page can emphasise the change. The cut falls after a separator, whole
// user-perceived characters are compared (canonically equivalent ones are equal), and both
// parts are pieces of `shown` exactly as it came.
struct VersionChange {
    QString unchanged; // ends with a separator, or is empty
    QString changed;

    bool operator==(const VersionChange &) const = default;
};
VersionChange splitVersionChange(const QString &reference, const QString &shown);

} // namespace quillmoss
