#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quillmoss {

class UserDefaults;

// The language the program's texts are written in, and the catalogue it falls back to.
inline QString developmentLanguage()
{
    return QStringLiteral("en");
}

// The languages the user can pick, in the order the picker lists them: `localizations` (the
// codes of the catalogues the program carries) with `development`, without "Base" and without
// repeats, ordered by each language's name in itself (Deutsch, English, 日本語) as
// `collation` compares texts, case ignored; languages whose names are equal go by code.
QStringList supportedAppLanguages(QStringList localizations, const QString &development, const QLocale &collation);

// The same for the catalogues built into the program (":/i18n/quillmoss_<code>.qm") and the
// development language, ordered as the user's locale compares. Made once, on the first call
// from whichever thread, and the same for the rest of the process.
const QStringList &supportedAppLanguages();

// A language's name in that language ("Deutsch" for de, "português (Brasil)" for pt-BR); the
// code itself when there is no name for it.
QString ownLanguageName(const QString &code);

// Makes `code` the language of the next launch: the app's own "AppleLanguages" becomes a list
// of only that code, or is removed for the empty code (follow the system). "appLanguage" is
// the picker's to write; the running program's texts switch through it.
void applyAppLanguage(const QString &code, UserDefaults &appDefaults);

// `key` (an English text of the catalogue, context "Quillmoss") in the app language, from any
// thread: the installed AppTranslator answers in the language chosen now. `n` picks a plural
// form and stands for "%n".
QString localizedInAppLanguage(const char *key, int n = -1);

} // namespace quillmoss
