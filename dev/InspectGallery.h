#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect ui-gallery DIR [--theme RAW] [--scale 1|2]`: the sheets of the UI gallery
// as pictures, in the light and the dark appearance.
extern const char inspectGalleryUsage[];
// Run before the application is made: the gallery renders offscreen with the software scene
// graph, at the scale asked for.
void prepareGallery(const QStringList &arguments);
CommandOutcome inspectGallery(const QStringList &arguments);
