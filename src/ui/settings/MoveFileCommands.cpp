/*
 * Forwards both commands to MoveCenter: the export as a task the caller holds, the import as one
 * started here.
 */
#include "ui/settings/MoveFileCommands.h"

#include "core/TaskHandle.h"
#include "move/MoveCenter.h"

namespace quillmoss {

QCoro::Task<void> exportMoveFile(MoveCenter *move)
{
    co_await move->exportMoveFile();
}

void importMoveFile(MoveCenter &move)
{
    TaskHandle::start([move = &move](CancelToken) -> QCoro::Task<void> { co_await move->chooseFile(); });
}

} // namespace quillmoss
