#pragma once

#include <QtGlobal>

namespace quillmoss {

// The answers of a code-signing check, with the status numbers macOS gives them, so callers
// can compare with the numbers they know: 0 is valid, -67062 is "not signed", anything else
// is an invalid signature of some kind.
enum class CodeSignStatus : qint32 {
    valid = 0,
    notSigned = -67062,
    signatureFailed = -67061,    // the seal's signature does not verify, the seal is malformed, or it claims a team
                                 // its key does not sign for
    badResource = -67054,        // a sealed file was changed, added or removed, or could not be read
    requirementFailed = -67050,  // signed and intact, but not what the requirement asks for
    signatureUntrusted = -67045, // signed by a key the trust store does not list for its anchor
};

constexpr qint32 statusCode(CodeSignStatus status)
{
    return static_cast<qint32>(status);
}

// Validity flags, with their macOS values. Other bits are ignored.
namespace CodeSignFlags {
constexpr quint32 none = 0;
// Every architecture of a universal executable; the seal covers whole files, so this is
// always done here and the flag changes nothing.
constexpr quint32 checkAllArchitectures = 1;
// Skip the digests of the bundle's resources (the files under Contents/Resources); the seal's
// signature and every other file are still checked.
constexpr quint32 doNotValidateResources = 4;
} // namespace CodeSignFlags

} // namespace quillmoss
