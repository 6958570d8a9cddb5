#pragma once

#include "history/HistoryEntry.h"

#include <QList>
#include <QString>

#include <optional>

// The entries of a history file named on the command line, read as the store reads it: an entry
// it cannot read is left out, the rest kept. Nothing, after saying why on the standard error,
// when the file cannot be read or is no list.
std::optional<QList<quillmoss::HistoryEntry>> readHistoryFile(const QString &path);
