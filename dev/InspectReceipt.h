#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect receipt ...`: whether the privileged helper accepts a file as an App Store
// receipt of an app.
extern const char inspectReceiptUsage[];
CommandOutcome inspectReceipt(const QStringList &arguments);
