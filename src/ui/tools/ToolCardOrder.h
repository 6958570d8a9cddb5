#pragma once

#include "tools/ToolManagerID.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quillmoss {

// The Tools page's stored card order and collapsed cards, as the two user-defaults strings
// hold them: raw manager values joined by ",".
class ToolCardOrder
{
public:
    // The stored managers that are known, in stored order, then the others in their fixed
    // order. A manager named twice keeps its first place; unknown and empty pieces are dropped.
    static QList<ToolManagerID> cardOrder(const QString &stored);
    // The stored pieces, unchecked: a stale name collapses nothing.
    static QSet<QString> collapsed(const QString &stored);
    // The stored value with `manager` collapsed or expanded: sorted and joined.
    static QString toggledCollapsed(const QString &stored, ToolManagerID manager);
    // The stored value with `manager` moved past its neighbour among `visible` (-1 up, +1
    // down); nothing when there is no such neighbour.
    static std::optional<QString> moved(const QString &stored, const QList<ToolManagerID> &visible,
                                        ToolManagerID manager, int offset);
    static QString joined(const QList<ToolManagerID> &managers);
};

} // namespace quillmoss
