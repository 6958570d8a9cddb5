#include "platform/Sodium.h"

#include <sodium.h>

namespace quillmoss::Sodium {

bool start()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace quillmoss::Sodium
