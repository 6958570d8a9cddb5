#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect release-notes FILE`: release notes read as the detail sheet reads them.
extern const char inspectReleaseNotesUsage[];
CommandOutcome inspectReleaseNotes(const QStringList &arguments);
// The rich-text reader needs the GUI application.
void prepareReleaseNotes(const QStringList &arguments);
