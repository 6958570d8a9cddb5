#pragma once

// The update queue, its jobs and their results: "com.tidalsparrow.quillmoss.queue". The
// category is core's, where the model logs under it too; one definition serves both.
#include "core/Log.h"
