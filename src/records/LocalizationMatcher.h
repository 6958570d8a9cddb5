#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// Picks, from the localizations a bundle has ("fr", "pt_BR", "zh-Hant", "English", ...), those
// that serve a list of preferred locale identifiers, best first. Identifiers compare without
// regard to case or to "-" versus "_", and the old English language names of early bundles
// ("English", "French", "German", ...) stand for their codes.
//
// For each preference in turn: the localization naming it exactly; then the preference with
// its trailing parts dropped one by one (fr_CA, then fr); then any other localization of the
// same language and script (fr_BE for fr_CA, but never zh_Hans for zh_Hant). The first
// preference that finds anything decides the whole answer.
//
// Unlike the system's matcher this answers nothing when no localization fits, rather than
// falling back on a development language the bundle does not declare here.
QStringList preferredLocalizations(const QStringList &available, const QStringList &preferences);

// The lower-case language code of a localization or locale identifier ("pt" for "pt-BR", "en"
// for "English"); nothing when the identifier does not begin with a language code.
std::optional<QString> localizationLanguageCode(const QString &identifier);

} // namespace quillmoss
