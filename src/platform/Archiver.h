#pragma once

#include "core/Result.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace quillmoss {

class SystemPaths;

// Zips an app bundle for the backup store and unzips one again: the stand-in for the macOS
// archive tool's zip mode with the parent folder kept.
class Archiver
{
public:
    // A zip of a large bundle may run long; one still running after this is ended and fails.
    static constexpr std::chrono::minutes zipTimeout{30};

    virtual ~Archiver() = default;

    // Writes a zip at `archive` whose entries start with the bundle's own name ("Example.app/..."),
    // links kept as links and modes (exec bits) kept. Answers whether the tool ran to its end
    // with success; on false whatever is at `archive` is the caller's to remove. Runs from the
    // main thread.
    virtual QCoro::Task<bool> zipKeepingParent(QString bundle, QString archive) const = 0;

    // Extracts a zip, and no other format, into the existing folder `destination`, refusing
    // absolute names, "..", writes through links (see ArchiveExtractor) and more bytes than
    // unpackBoundFor allows for the zip's size (see UnpackBound). Blocking; safe from any thread.
    virtual Result<void, QString> unzip(const QString &archive, const QString &destination) const = 0;

    // bsdtar from the tool table of `paths` for zipping (every zip fails when none is found),
    // libarchive in-process for unzipping.
    static std::unique_ptr<Archiver> system(const SystemPaths &paths);
};

} // namespace quillmoss
