#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// How the environment of the user's login shell is learnt: the shell prints its whole
// environment between two markers, so whatever its start-up files print around it is left
// out.
namespace quillmoss::LoginEnvironment {

using Environment = QMap<QString, QString>;

inline constexpr char16_t marker[] = u"__QUILLMOSS_ENV__";

// The arguments that make `shell` read the user's start-up files and print its environment:
// login and interactive, except for fish, which has no interactive switch to go with -c.
QStringList shellArguments(const QString &shell);

// The variables printed between the markers; empty when the output lacks the two markers.
// The shell's own bookkeeping variables ("_", "PWD", "OLDPWD", "SHLVL") are left out, and a
// later entry of a name wins.
Environment parse(const QByteArray &output);

} // namespace quillmoss::LoginEnvironment
