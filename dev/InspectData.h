#pragma once

#include "InspectArguments.h"

#include <QJsonObject>
#include <QStringList>

// `quillmoss-inspect data ...`: the data-backup engine's readings of folders given by hand.
extern const char inspectDataUsage[];
CommandOutcome inspectData(const QStringList &arguments);

namespace quillmoss::DataBackup {
struct Summary;
}

// A data snapshot's summary as the data and backups commands print it:
// {"url", "date", "logicalBytes", "realBytes", "manifest"}.
QJsonObject dataSummaryJson(const quillmoss::DataBackup::Summary &summary);
