#pragma once

#include "core/Result.h"
#include "download/InstallError.h"

#include <QString>

namespace quillmoss {

// A cask token that may be handed to brew or written into a shell script. Tokens come from
// outside (the cask index, the sources list, a move file), so only Homebrew's own form passes:
// lower-case letters, digits, "-", "_", ".", "@" and "+", starting with a letter or a digit and
// not ending in ".rb". Anything else could be read as an option, as a hidden file or a folder
// ("..app"), as a cask file of its own or, in a script, as more than a name. Formula names
// follow the same form.
class CaskToken
{
public:
    static bool isWellFormed(const QString &token);
    // notActionable for a token of any other form.
    static Result<CaskToken, InstallError> parse(const QString &token);

    const QString &text() const { return m_text; }

private:
    explicit CaskToken(QString text)
        : m_text(std::move(text))
    {}

    QString m_text;
};

} // namespace quillmoss
