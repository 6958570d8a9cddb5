#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect minisign verify ...`: checks a minisign signature of a file by a key.
extern const char inspectMinisignUsage[];
CommandOutcome inspectMinisign(const QStringList &arguments);
