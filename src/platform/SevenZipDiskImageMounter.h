#pragma once

#include "platform/DiskImageMounter.h"
#include "platform/SystemPaths.h"
#include "platform/VolumeSpace.h"

#include <chrono>

namespace quillmoss {

// Attaches an image by extracting it with the tool table's 7-Zip into a hidden folder beside
// the mount point, then moving the volume's folder into the mount point's place; detaching
// removes both. 7-Zip refuses entries that would land outside its output folder and links that
// lead out of it (it is never asked to allow them), and either ends the attach as a failure.
// Before it extracts, 7-Zip lists the image: an image whose items hold more than
// unpackBoundFor allows for its size is refused unextracted (a zero-fill run packs to nothing).
// While it runs, the volume's free space is watched; once less than `keepFreeBytes` is left,
// 7-Zip is stopped and the attach fails.
class SevenZipDiskImageMounter final : public DiskImageMounter
{
public:
    static constexpr std::chrono::milliseconds spaceCheckInterval{200};
    // Between asking a stopped 7-Zip to end and ending it.
    static constexpr std::chrono::milliseconds stopGrace{250};
    // Listing reads only the image's tables; one still running after this is taken as broken.
    static constexpr std::chrono::minutes listTimeout{2};

    explicit SevenZipDiskImageMounter(SystemPaths paths, qint64 keepFreeBytes = unpackKeepFreeBytes);

    QCoro::Task<Result<void, ToolFailure>> attach(QString image, QString mountPoint) override;
    void detach(const QString &mountPoint) override;

    // The hidden folder beside `mountPoint` that 7-Zip writes into.
    static QString stagingFolder(const QString &mountPoint);

private:
    static QCoro::Task<Result<void, ToolFailure>> checkListedSize(QString tool, QString image);

    SystemPaths m_paths;
    qint64 m_keepFreeBytes;
};

} // namespace quillmoss
