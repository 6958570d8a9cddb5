#pragma once

#include "platform/SystemPaths.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// The note of a data copy or restore that had to leave items where they were: names the first
// of them. Nothing when nothing was left.
std::optional<QString> leftInPlaceNote(const QList<QUrl> &leftInPlace);

// Homebrew is there when brew is an executable file at either place it installs to, under the
// system root of `paths`; looked up afresh at every call.
bool isHomebrewInstalled(const SystemPaths &paths);

// The program's own short version, or "0.0" when none is known.
QString appVersionString();

} // namespace quillmoss
