#pragma once

#include <QStringList>

// `quillmoss-inspect seal ...`: makes trust-store keys, seals bundles and files, checks seals.
extern const char inspectSealUsage[];
int inspectSeal(const QStringList &arguments);
