#pragma once

#include "core/Result.h"
#include "platform/CodeSeal.h"

#include <QString>

#include <optional>

namespace quillmoss {

// Where a seal lives:
//  - a bundle (a folder) keeps it in "Contents/_CodeSignature/QuillmossSeal.json", or in
//    "_CodeSignature/QuillmossSeal.json" when the folder has no "Contents";
//  - a single file (an installer package, a tool) carries it at its end, like an embedded
//    signature, so it travels with the bytes through downloads and copies:
//        <the file's own bytes> <seal JSON> <JSON length: 8 bytes, big-endian> "QMSEAL\0\1"
//    The bytes after the file's own are ignored by the readers of packages and executables.
class SealStorage
{
public:
    struct Stored {
        enum class State {
            absent,    // no seal at all: the code is not signed
            malformed, // something is there but it is no readable seal: an invalid signature
            present,
        };
        State state = State::absent;
        std::optional<CodeSeal> seal;
        // The file's own bytes, before the seal; for bundles, unused.
        qint64 contentLength = 0;
        bool isBundle = false;
        // The seal's path relative to the bundle; for single files, empty.
        QString sealPath;
    };

    // `path` must exist; a path that is neither a folder nor a file reads as malformed.
    static Stored read(const QString &path);

    // Makes the folder a bundle's seal goes in, so the digest of the bundle taken before the
    // seal is written already lists it. Nothing to do for a single file.
    static Result<void, QString> makeFolder(const QString &path, const Stored &where);

    // Puts `seal` in place, replacing any seal there; a bundle's folder for it must exist. A single file is cut back to
    // its own bytes (`contentLength` from read()) before the new seal is appended.
    static Result<void, QString> write(const QString &path, const Stored &where, const CodeSeal &seal);
};

} // namespace quillmoss
