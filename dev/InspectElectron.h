#pragma once

#include <QStringList>

// `quillmoss-inspect electron FILE|URL [--arm64|--intel]`: reads an Electron update feed.
extern const char inspectElectronUsage[];
int inspectElectron(const QStringList &arguments);
