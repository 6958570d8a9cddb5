#pragma once

#include "tools/ToolManagerID.h"
#include "tools/ToolUpdate.h"

#include <QList>
#include <QString>

namespace quillmoss {

class ToolCenter;

// The rows of `manager`'s last check whose name holds `query` (trimmed of blanks, any case),
// in the check's order; all of them for a blank query. Only names are searched.
QList<ToolUpdate> visibleToolUpdates(const ToolCenter &center, ToolManagerID manager, const QString &query);

} // namespace quillmoss
