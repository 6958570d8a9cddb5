#pragma once

#include <QStringList>

// `quillmoss-inspect scan ...`: the app scanner on a Mac's folders, printed as records.
extern const char inspectScanUsage[];
int inspectScan(const QStringList &arguments);

// `quillmoss-inspect sample-mac DIR`: writes the sample Mac the scanner is tested on.
extern const char inspectSampleMacUsage[];
int inspectSampleMac(const QStringList &arguments);
