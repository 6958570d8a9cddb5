#pragma once

#include <QStringList>

// `quillmoss-inspect appcast ...`: reads an appcast from a file or the network and prints
// its items and the release it offers this Mac.
extern const char inspectAppcastUsage[];
int inspectAppcast(const QStringList &arguments);
