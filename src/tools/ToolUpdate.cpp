#include "tools/ToolUpdate.h"

namespace quillmoss {

QString ToolUpdate::id() const
{
    // A formula and a cask may share a name; the cask's id keeps them apart.
    const QString separator = cask ? QStringLiteral(":cask:") : QStringLiteral(":");
    return rawValue(manager) + separator + name;
}

} // namespace quillmoss
