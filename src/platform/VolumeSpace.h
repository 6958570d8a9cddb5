#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// Unpacking a download stops before the volume would keep less than this free, so an archive
// that expands without bound cannot fill the disk.
inline constexpr qint64 unpackKeepFreeBytes = 1'000'000'000;

// The bytes an unprivileged writer may still use on the volume holding `path`; nothing when
// the volume cannot be asked.
std::optional<qint64> availableBytes(const QString &path);

// The reason an unpack stopped for want of space, for the user's failure text.
QString lowSpaceReason();

} // namespace quillmoss
