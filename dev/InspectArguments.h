#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

// What is wrong with a command's arguments, in one line ("missing argument FILE").
struct WrongArguments {
    QString problem;
};

// What a command answers: its exit status, or what is wrong with its arguments; the inspector
// then prints the problem and that command's usage and exits with 2.
using CommandOutcome = std::variant<int, WrongArguments>;

// Nothing when `arguments` fit `synopsis`, names separated by spaces where a bracketed group
// may be left out as a whole ("FILE", "CANDIDATE SHORT [BUILD]", "FILE [OWNER REPO]");
// otherwise the first name missing or the first argument too many.
std::optional<WrongArguments> checkPositionals(const QStringList &arguments, QStringView synopsis);

WrongArguments missingArgument(const QString &name);
// An option it does not know when the argument starts with "-", else one argument too many.
WrongArguments unexpectedArgument(const QString &argument);
WrongArguments missingValue(const QString &option);
// A required option, named with its value: "--installed V".
WrongArguments missingOption(const QString &option);
