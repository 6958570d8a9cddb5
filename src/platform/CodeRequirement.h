#pragma once

#include "platform/SigningInformation.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillmoss {

// A code requirement in the small language code-signing checks use:
//     anchor apple                                  Apple's own code
//     anchor apple generic                          signed through Apple: Apple or a developer
//     identifier "com.example.App"                  (also identifier = "...", or unquoted)
//     certificate leaf[subject.OU] = "TEAM1234"     the signer's team ("cert" works too)
// joined with "and", "or", "!" and parentheses. Text outside this language does not parse,
// and callers treat that as a requirement that is not met.
class CodeRequirement
{
public:
    static std::optional<CodeRequirement> parse(const QString &text);

    bool isSatisfiedBy(const SigningInformation &information) const;
    QString text() const { return m_text; }

    using Predicate = std::function<bool(const SigningInformation &)>;

private:
    CodeRequirement(QString text, Predicate predicate);

    QString m_text;
    Predicate m_predicate;
};

} // namespace quillmoss
