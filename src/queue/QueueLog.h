#pragma once

// The queue logs under "com.tidalsparrow.quillmoss.queue" (lcQueue), which core defines with
// the other categories: the model logs there too, so a second definition here would clash.
#include "core/Log.h"
