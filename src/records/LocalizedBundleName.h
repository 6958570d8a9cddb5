#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// The app's name in the language of a locale identifier (de_DE, fr, ...), from the bundle's
// Contents/Resources: its InfoPlist.loctable when that has a table for the chosen localization,
// else <localization>.lproj/InfoPlist.strings. CFBundleDisplayName decides when present, else
// CFBundleName; the value is cleaned of invisible characters and outer white space.
//
// Nothing when the bundle has no localization in the locale's language (the development
// language does not count as a translation), when the files are missing or malformed, or when
// the chosen value is not a text or cleans to nothing. Blocking file reads, every one bounded.
std::optional<QString> localizedBundleName(const QUrl &bundle, const QString &localeIdentifier);

} // namespace quillmoss
