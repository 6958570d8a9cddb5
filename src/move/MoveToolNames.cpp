#include "move/MoveToolNames.h"

#include <algorithm>

namespace quillmoss::MoveToolNames {

namespace {

bool isAsciiAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isPackageCharacter(QChar c)
{
    return isAsciiAlphanumeric(c) || c == u'.' || c == u'_' || c == u'~' || c == u'-';
}

bool isPackagePart(QStringView part)
{
    return !part.isEmpty() && std::all_of(part.begin(), part.end(), isPackageCharacter);
}

// "name" or "@scope/name".
bool isNodePackageName(const QString &name)
{
    if (!name.startsWith(u'@'))
        return isPackagePart(name);
    const qsizetype slash = name.indexOf(u'/');
    return slash > 0 && isPackagePart(QStringView(name).sliced(1, slash - 1))
           && isPackagePart(QStringView(name).sliced(slash + 1));
}

// A Python package's name: letters and digits, with ".", "_" and "-" only between them.
bool isPythonPackageName(const QString &name)
{
    if (name.isEmpty() || !isAsciiAlphanumeric(name.front()) || !isAsciiAlphanumeric(name.back()))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return isAsciiAlphanumeric(c) || c == u'.' || c == u'_' || c == u'-'; });
}

bool isPlainArgument(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'-'))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

} // namespace

bool isInstallable(ToolManagerID manager, const QString &name)
{
    if (!isPlainArgument(name))
        return false;
    switch (manager) {
    case ToolManagerID::homebrew:
        return true;
    case ToolManagerID::npm:
    case ToolManagerID::pnpm:
        return isNodePackageName(name);
    case ToolManagerID::uv:
        return isPythonPackageName(name);
    }
    return false;
}

} // namespace quillmoss::MoveToolNames
