#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect data review ...`: what the review of data backups measures and says.
CommandOutcome inspectDataReview(const QStringList &arguments);
