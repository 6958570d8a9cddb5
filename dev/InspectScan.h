#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect scan ...`: the app scanner on a Mac's folders, printed as records.
extern const char inspectScanUsage[];
CommandOutcome inspectScan(const QStringList &arguments);

// `quillmoss-inspect sample-mac DIR [--serve]`: writes the sample Mac the scanner is tested on,
// and serves its feeds.
extern const char inspectSampleMacUsage[];
CommandOutcome inspectSampleMac(const QStringList &arguments);
