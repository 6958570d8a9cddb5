#pragma once

#include "core/Result.h"
#include "core/SystemError.h"
#include "platform/HeldItem.h"

#include <sys/types.h>

namespace quillmoss {

// What the helper puts in place is not the caller's: a bundle the caller could write would let
// it change what every other user runs. Every item of the bundle gets the owner and group of
// the one it replaces; files and folders lose write for group and others, and files their
// set-id bits, which a caller's file must not carry as another user's. Links are changed
// themselves and never followed; a folder is closed to others before what is in it is changed,
// so nothing in it can be swapped meanwhile. Blocking.
class BundleOwnership
{
public:
    // Stops at the first item it cannot change, with the system's reason.
    static Result<void, SystemError> give(const HeldItem &bundle, uid_t owner, gid_t group);
};

} // namespace quillmoss
