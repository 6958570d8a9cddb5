/*
 * Turns a refusal reason into one fixed English line for the log. The text is chosen from the
 * enumerator alone, so it carries no pid, path or user; a caller that wants those in the log has
 * to add them itself.
 */
#include "platform/PeerRefusal.h"

namespace quillmoss {

QString describe(PeerRefusal refusal)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a reason is added to PeerRefusal without its line.
    switch (refusal) {
    case PeerRefusal::unknownPeer:
        return QStringLiteral("the system does not tell who connected");
    case PeerRefusal::peerGone:
        return QStringLiteral("the peer went away before it was checked");
    case PeerRefusal::unreadablePeer:
        return QStringLiteral("the peer's process cannot be read");
    case PeerRefusal::wrongUser:
        return QStringLiteral("the peer runs as another user");
    case PeerRefusal::wrongProgram:
        return QStringLiteral("the peer is not the program expected");
    case PeerRefusal::notAnApp:
        return QStringLiteral("the peer does not run an app bundle's executable");
    case PeerRefusal::notSigned:
        return QStringLiteral("the peer's app is not sealed");
    case PeerRefusal::invalidSeal:
        return QStringLiteral("the peer's seal is invalid");
    case PeerRefusal::untrustedSeal:
        return QStringLiteral("the peer's seal is made with a key that is not trusted");
    case PeerRefusal::requirementNotMet:
        return QStringLiteral("the peer's seal is not the app's");
    case PeerRefusal::executableNotSealed:
        return QStringLiteral("the peer runs a file its seal does not list");
    case PeerRefusal::bundleChanged:
        return QStringLiteral("the peer's app does not hold the entries its seal lists");
    case PeerRefusal::contentChanged:
        return QStringLiteral("a file of the peer's app differs from its seal");
    case PeerRefusal::timedOut:
        return QStringLiteral("the check of the peer ran out of time");
    case PeerRefusal::loaderVariable:
        return QStringLiteral("the peer was started with a loader variable");
    case PeerRefusal::foreignCode:
        return QStringLiteral("the peer maps a library from outside its bundle and the system's folders");
    case PeerRefusal::traced:
        return QStringLiteral("the peer is traced");
    case PeerRefusal::outOfDescriptors:
        return QStringLiteral("no room: out of file descriptors to check the peer with");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer;
    // the answer is then a null string, not a made-up reason.
    return {};
}

} // namespace quillmoss
