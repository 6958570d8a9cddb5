#pragma once

#include <QUrl>
#include <qcoro/qcorotask.h>

namespace quillmoss::DeveloperSignature {

// Whether the bundle carries a developer's signature (a team) or Apple's at all; fails
// closed. Reads the bundle off the main thread.
QCoro::Task<bool> isPresent(QUrl bundle);

} // namespace quillmoss::DeveloperSignature
