#include "move/MoveToolNames.h"

#include "core/PrintableText.h"
#include "core/TextCase.h"
#include "installer/CaskToken.h"

#include <algorithm>
#include <initializer_list>

namespace quillmoss::MoveToolNames {

namespace {

const QStringList officialTaps{QStringLiteral("homebrew/core"), QStringLiteral("homebrew/cask")};

bool isAsciiAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool endsWithAny(QStringView name, std::initializer_list<const char *> endings)
{
    const QString lower = asciiLowercased(name);
    return std::any_of(endings.begin(), endings.end(),
                       [&](const char *ending) { return lower.endsWith(QLatin1String(ending)); });
}

// What no manager takes for a name whatever its grammar: nothing, an option, a blank or a
// character that does not print.
bool isPlainArgument(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'-') || !isPrintableText(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); });
}

// A tap's user or repository as a qualified name writes it.
bool isTapPart(QStringView part)
{
    return !part.isEmpty() && isAsciiAlphanumeric(part.front()) && std::all_of(part.begin(), part.end(), [](QChar c) {
        return isAsciiAlphanumeric(c) || c == u'-' || c == u'_';
    });
}

// The tap of a Homebrew name that passed isPackageName, lower-cased; nothing for a plain name.
std::optional<QString> tapOf(const QString &name)
{
    const qsizetype last = name.lastIndexOf(u'/');
    if (last < 0)
        return std::nullopt;
    return asciiLowercased(QStringView(name).first(last));
}

// Formula names and cask tokens share Homebrew's grammar, whose one home is CaskToken.
bool isHomebrewName(const QString &name)
{
    const QStringList parts = name.split(u'/');
    if (parts.size() == 1)
        return CaskToken::isWellFormed(name);
    return parts.size() == 3 && isTapPart(parts[0]) && isTapPart(parts[1]) && CaskToken::isWellFormed(parts[2]);
}

// One side of "@scope/name", or a plain name: only what URLs carry unescaped, less npm's
// ~'!()*, and no hidden or private name.
bool isNodeNamePart(QStringView part)
{
    if (part.isEmpty() || part.front() == u'.' || part.front() == u'_')
        return false;
    return std::all_of(part.begin(), part.end(),
                       [](QChar c) { return isAsciiAlphanumeric(c) || c == u'.' || c == u'_' || c == u'-'; });
}

bool isNodePackageName(const QString &name)
{
    constexpr qsizetype longestName = 214;
    if (name.size() > longestName)
        return false;
    const QString lower = asciiLowercased(name);
    if (lower == u"node_modules" || lower == u"favicon.ico")
        return false;
    // npm installs a name ending so from the file it names.
    if (endsWithAny(name, {".tgz", ".tar", ".tar.gz"}))
        return false;
    if (!name.startsWith(u'@'))
        return isNodeNamePart(name);
    const qsizetype slash = name.indexOf(u'/');
    return slash > 1 && isNodeNamePart(QStringView(name).sliced(1, slash - 1))
           && isNodeNamePart(QStringView(name).sliced(slash + 1));
}

// A Python package's name: letters and digits, with ".", "_" and "-" only between them. uv
// installs a name ending as a wheel or a source archive does from that file.
bool isPythonPackageName(const QString &name)
{
    if (!isAsciiAlphanumeric(name.front()) || !isAsciiAlphanumeric(name.back()))
        return false;
    if (!std::all_of(name.begin(), name.end(),
                     [](QChar c) { return isAsciiAlphanumeric(c) || c == u'.' || c == u'_' || c == u'-'; }))
        return false;
    return !endsWithAny(name, {".whl", ".zip", ".egg", ".tar", ".tar.gz", ".tgz", ".tar.bz2", ".tbz", ".tar.xz", ".txz",
                               ".tar.zst", ".tar.lz", ".tlz", ".tar.lzma"});
}

} // namespace

bool isPackageName(ToolManagerID manager, const QString &name)
{
    if (!isPlainArgument(name))
        return false;
    switch (manager) {
    case ToolManagerID::homebrew:
        return isHomebrewName(name);
    case ToolManagerID::npm:
    case ToolManagerID::pnpm:
        return isNodePackageName(name);
    case ToolManagerID::uv:
        return isPythonPackageName(name);
    }
    return false;
}

std::optional<Refusal> refusal(ToolManagerID manager, const QString &name, const QStringList &taps)
{
    if (!isPackageName(manager, name))
        return Refusal::notAPackageName;
    if (manager != ToolManagerID::homebrew)
        return std::nullopt;
    const std::optional<QString> tap = tapOf(name);
    if (!tap || officialTaps.contains(*tap))
        return std::nullopt;
    const bool added = std::any_of(taps.begin(), taps.end(),
                                   [&](const QString &known) { return asciiLowercased(known.trimmed()) == *tap; });
    return added ? std::nullopt : std::optional(Refusal::tapNotAdded);
}

bool isInstallable(ToolManagerID manager, const QString &name, const QStringList &taps)
{
    return !refusal(manager, name, taps);
}

Judged judge(const MoveFile::Tools &tools, const QStringList &taps)
{
    Judged judged;
    const auto sortOut = [&](ToolManagerID manager, const QStringList &names, QStringList &accepted) {
        for (const QString &name : names) {
            if (const std::optional<Refusal> reason = refusal(manager, name, taps))
                judged.refused.append({manager, name, *reason});
            else
                accepted.append(name);
        }
    };
    sortOut(ToolManagerID::homebrew, tools.homebrew, judged.accepted.homebrew);
    sortOut(ToolManagerID::npm, tools.npm, judged.accepted.npm);
    sortOut(ToolManagerID::pnpm, tools.pnpm, judged.accepted.pnpm);
    sortOut(ToolManagerID::uv, tools.uv, judged.accepted.uv);
    return judged;
}

bool namesATap(const QStringList &formulae)
{
    return std::any_of(formulae.begin(), formulae.end(), [](const QString &name) { return name.contains(u'/'); });
}

} // namespace quillmoss::MoveToolNames
