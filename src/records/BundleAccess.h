#pragma once

#include <QUrl>

namespace quillmoss {

// Whether this program may write into a folder, and if not, why.
enum class BundleAccess {
    writable,
    // The system refused with "operation not permitted": another app's bundle guarded by the
    // system's App Management protection, which the user can lift in the system settings.
    blockedByAppManagement,
    // The system refused with "permission denied": the folder's owner or mode keeps this user out.
    ownedByAnother,
    unknown,
};

// Tries to create (and then removes) an empty file with a random name in the folder given as a
// file URL. Blocking file-system work: call it off the main thread. Any number of probes may
// run at once, in one folder too. A URL that is no local file answers unknown.
BundleAccess probeBundleAccess(const QUrl &folder);

// The answer for the errno of a refused exclusive create.
BundleAccess bundleAccessForError(int errorNumber);

} // namespace quillmoss
