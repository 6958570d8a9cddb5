#pragma once

#include "queue/JobResult.h"

namespace quillmoss {

// Logs how one update job ended and why, one line a job: a support request reads the queue's
// log as the story of each job, from its start to this line.
void logJobEnd(const JobResult &result);

} // namespace quillmoss
