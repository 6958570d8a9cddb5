#pragma once

#include <QString>

namespace quillmoss::test {

// Writes a real disk image: an HFS+ volume made by xorriso from a folder, wrapped in the
// universal disk image format (raw chunks described by a "mish" table in the image's property
// list, and the 512-byte "koly" trailer at its end) as disk-image tools read it.
class DiskImageBuilder
{
public:
    // `image` holding everything below `folder` (links kept as links) on a volume named
    // `volumeName`. A failure is a fixture failure.
    static bool build(const QString &folder, const QString &image,
                      const QString &volumeName = QStringLiteral("Install"));
    // `image` of one partition of `sectors` zero sectors, held as one zero-fill run: a few
    // hundred bytes, whatever its size unpacked.
    static bool zeroFill(const QString &image, qint64 sectors);
};

} // namespace quillmoss::test
