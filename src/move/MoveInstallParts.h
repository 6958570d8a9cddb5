#pragma once

#include "download/SparkleInstallServices.h"

namespace quillmoss {

class FeedSession;
class Trash;

// What the import needs beyond the move center's own services to put apps onto this Mac: the
// direct installer the updates use, the feed readers' session and the Trash. The app hands
// them over once; each must outlive the center.
struct MoveInstallParts {
    SparkleInstall::InstallServices direct;
    const FeedSession &feeds;
    const Trash &trash;
};

} // namespace quillmoss
