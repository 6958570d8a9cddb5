#include "tools/ToolManagerID.h"

namespace quillmoss {

QString displayName(ToolManagerID manager)
{
    switch (manager) {
    case ToolManagerID::homebrew:
        return QStringLiteral("Homebrew");
    case ToolManagerID::npm:
        return QStringLiteral("npm");
    case ToolManagerID::pnpm:
        return QStringLiteral("pnpm");
    case ToolManagerID::uv:
        return QStringLiteral("uv");
    }
    return {};
}

} // namespace quillmoss
