#pragma once

#include <QRegularExpression>
#include <QString>

namespace quillmoss {

// Compiles a pattern of the program's own at once and stops the program if it is not valid
// (a programming error, caught by the first test that reaches it). Keep the answer in a
// function-local static so the pattern is compiled once and shared by every call and thread:
//
//     static const QRegularExpression version = compileRegex(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
//
// QRegularExpression matches Unicode classes: \d and \w also match non-ASCII digits and
// letters, so write [0-9] and [A-Za-z] where ASCII is meant. Never build a pattern from text
// read from outside; escape such text with QRegularExpression::escape.
QRegularExpression compileRegex(const QString &pattern,
                                QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption);

} // namespace quillmoss
