#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect move-file import FILE ...`: the import of a move file on the Mac under a
// system root and home, as the import sheet's install button runs it, printed as what became
// of each app, of the tools and of the history.
extern const char inspectMoveImportUsage[];
CommandOutcome inspectMoveImport(const QStringList &arguments);
