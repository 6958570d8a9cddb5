#pragma once

#include <QStringList>

// `quillmoss-inspect version ...`: the version arithmetic on texts given by hand.
extern const char inspectVersionUsage[];
int inspectVersion(const QStringList &arguments);
