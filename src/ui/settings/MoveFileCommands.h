#pragma once

#include <qcoro/qcorotask.h>

namespace quillmoss {

class MoveCenter;

// The move file's two commands, shared by the menus and Settings. `move` must outlive the
// export's task.
QCoro::Task<void> exportMoveFile(MoveCenter *move);
// Starts the choice of a file to import and returns at once.
void importMoveFile(MoveCenter &move);

} // namespace quillmoss
