#include "installer/OwnExecutable.h"

#include "platform/ProcFolder.h"

#include <unistd.h>

namespace quillmoss::OwnExecutable {

std::optional<QString> path()
{
    return ProcFolder().executable(::getpid());
}

} // namespace quillmoss::OwnExecutable
