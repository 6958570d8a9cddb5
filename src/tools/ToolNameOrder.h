#pragma once

#include "tools/ToolUpdate.h"

#include <QList>

namespace quillmoss {

// Puts tool rows in name order, the order of every list of tool rows: the names compared
// case-insensitively by the current locale's collation, rows with names that compare equal
// kept in the order they came.
void sortByName(QList<ToolUpdate> &rows);

} // namespace quillmoss
