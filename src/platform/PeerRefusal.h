#pragma once

#include <QString>

namespace quillmoss {

// Why a peer of a local socket was refused, so that the one who drops it can say why.
enum class PeerRefusal {
    // The kernel named no process for the connection.
    unknownPeer,
    // The peer ended, or closed its end, before its check was done.
    peerGone,
    // Its process's executable or parent could not be read.
    unreadablePeer,
    // It runs as another user than the one required.
    wrongUser,
    // It runs another file than the one required, or is not descended from the required process.
    wrongProgram,
    // It does not run the main executable of an app bundle.
    notAnApp,
    // Its bundle has no seal.
    notSigned,
    // The seal cannot be read, its signature does not verify, or it claims a team its key does
    // not sign for.
    invalidSeal,
    // The seal's key is not trusted for the anchor the seal names.
    untrustedSeal,
    // A valid seal, of other code than the one asked for (identifier, team, anchor).
    requirementNotMet,
    // The file it runs is not the one its seal lists under that name.
    executableNotSealed,
    // The bundle holds other entries than its seal lists, or differently (kind, mode, link).
    bundleChanged,
    // A file of the bundle differs from its seal, or could not be read.
    contentChanged,
    // The check ran out of time before it was done.
    timedOut,
    // It was started with a variable that makes the loader or Qt bring in code of the
    // starter's choosing.
    loaderVariable,
    // It runs code from a file that is neither its own sealed one nor one of the system's
    // libraries.
    foreignCode,
    // Another process traces it, and can make it run anything.
    traced,
    // The checking process had no file descriptor left to read the peer with: the refusal
    // says nothing of the peer.
    outOfDescriptors,
};

// A short English line for the helper's log.
QString describe(PeerRefusal refusal);

} // namespace quillmoss
