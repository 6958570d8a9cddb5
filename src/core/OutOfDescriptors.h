#pragma once

#include <cerrno>

namespace quillmoss {

// Whether `error`, an errno, says that no descriptor was left to open one with, in the process
// or in the whole system: a failure that says nothing of what was to be opened.
inline bool isOutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

} // namespace quillmoss
