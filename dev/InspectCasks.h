#pragma once

#include <QStringList>

// `quillmoss-inspect casks FILE ...`: the cask catalogue a Mac would build from an index file.
extern const char inspectCasksUsage[];
int inspectCasks(const QStringList &arguments);
