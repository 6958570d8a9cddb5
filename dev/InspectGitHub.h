#pragma once

#include "InspectArguments.h"

#include <QStringList>

// `quillmoss-inspect github-feed FILE [OWNER REPO]`: the releases a GitHub release feed lists.
extern const char inspectGitHubFeedUsage[];
CommandOutcome inspectGitHubFeed(const QStringList &arguments);

// `quillmoss-inspect github-assets FILE OWNER REPO [APP]`: the assets of a release's asset list and
// the download and delta chosen from them.
extern const char inspectGitHubAssetsUsage[];
CommandOutcome inspectGitHubAssets(const QStringList &arguments);
