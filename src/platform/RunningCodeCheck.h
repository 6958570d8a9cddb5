#pragma once

#include "core/Deadline.h"
#include "core/Result.h"
#include "platform/CodeRequirement.h"
#include "platform/PeerRefusal.h"
#include "platform/ProcessEntry.h"
#include "platform/TrustStore.h"

#include <QString>

namespace quillmoss {

// Whether the app bundle a process runs from is the sealed code a requirement asks for. The
// checks go from the cheapest to the dearest, each only once those before it passed, so that
// until the seal has vouched for the code, what the check costs does not depend on what the
// bundle holds:
//  1. the seal alone: its signature, its key's trust, and what it claims (identifier, team,
//     anchor) against the requirement;
//  2. the file the process runs against the seal's digest of the file of that name;
//  3. the bundle's listing (names, kinds, modes, link targets) against the seal's, so that an
//     added or removed entry is refused without a file being read;
//  4. the digest of every file.
// Every read stops once `deadline` has passed, which refuses the code as timed out.
class RunningCodeCheck
{
public:
    // `bundle`: the app bundle; `executable`: its main executable as the bundle names it;
    // `running`: the file the process runs, which must be the one at `executable`.
    static Result<void, PeerRefusal> check(const QString &bundle, const QString &executable,
                                           const ProcessEntry::FileIdentity &running,
                                           const CodeRequirement &requirement, const TrustStore &trustStore,
                                           const Deadline &deadline);
};

} // namespace quillmoss
