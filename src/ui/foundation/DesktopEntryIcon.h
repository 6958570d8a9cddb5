#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// The picture file the desktop entry at `entryPath` names as its icon: the Icon key of its
// "Desktop Entry" group, taken as it is when it is an absolute path, else looked up as an icon
// of the hicolor theme (the largest bitmap, then the scalable one) and in the pixmaps folder of
// each XDG data folder. Nothing when the entry cannot be read, names no icon, or the icon is
// nowhere; a name that would climb out of those folders finds nothing.
std::optional<QString> desktopEntryIconFile(const QString &entryPath);

} // namespace quillmoss
