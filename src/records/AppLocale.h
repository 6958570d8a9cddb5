#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quillmoss {

class UserDefaults;

// The locale of the app's UI language for a stored language code. A non-empty code names the
// locale itself; an empty code follows the first of the user's system-wide languages
// ("AppleLanguages" in the global domain), else the system locale. The app's own
// "AppleLanguages" is never consulted: it only steers the next launch.
//
// QLocale knows no locale for a code it cannot parse and answers the "C" locale for it, so an
// unknown code formats like C rather than keeping its own identifier.
QLocale appLocale(const QString &code, const UserDefaults &globalDefaults);

// appLocale of "appLanguage" in the app's own defaults (missing or not a text counts as the
// empty code). Read afresh at every call, so a change in Settings applies to the next text.
QLocale currentAppLocale(const UserDefaults &appDefaults, const UserDefaults &globalDefaults);

// Sentences resolved one by one, joined into one text in `locale`, the app locale they were
// resolved in: a space between them, or nothing in Japanese and Chinese (any script or
// region), whose sentences end in a full-width stop. Empty parts are left out; nothing is
// trimmed.
QString joinSentences(const QStringList &sentences, const QLocale &locale);

} // namespace quillmoss
