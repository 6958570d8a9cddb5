#pragma once

#include "core/Result.h"
#include "platform/ToolFailure.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss {

// Makes a disk image's volume readable in a folder, read-only and without showing it to the
// user, and releases it again: the stand-in for attaching and detaching an image.
class DiskImageMounter
{
public:
    virtual ~DiskImageMounter() = default;

    // Makes the volume of `image` readable at `mountPoint`, an existing empty folder. On
    // failure nothing is left attached and the mount point stays as it was.
    virtual QCoro::Task<Result<void, ToolFailure>> attach(QString image, QString mountPoint) = 0;
    // Releases what attach made at `mountPoint`; never fails. Blocking work: call it off the
    // main thread.
    virtual void detach(const QString &mountPoint) = 0;
};

} // namespace quillmoss
