#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect unpack FILE --bundle-id ID ...`: unpacks a download as the direct install
// would and says what it found.
extern const char inspectUnpackUsage[];
CommandOutcome inspectUnpack(const QStringList &arguments);
