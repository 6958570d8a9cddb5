#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillmoss {

class SystemPaths;

// Copies a file or a folder tree to a target path, keeping modes, times, links and extended
// attributes; a folder already at the target is merged into, not replaced. Runs from the main
// thread.
class TreeCopier
{
public:
    virtual ~TreeCopier() = default;

    // Answers whether the copy ran to its end. On false the target may hold part of the copy.
    virtual QCoro::Task<bool> copy(QString source, QString target) = 0;

    // `cp -a --reflink=auto -T -- SOURCE TARGET`, cp from the tool table of `paths`; only its
    // exit status counts. Every copy fails when no cp is found.
    static std::unique_ptr<TreeCopier> system(const SystemPaths &paths);
};

} // namespace quillmoss
