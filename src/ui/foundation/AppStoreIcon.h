#pragma once

#include "ui/foundation/AppIconImages.h"

#include <QImage>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

class UrlHandlers;

// The icon, at 18 points, of the application that opens the App Store's link to its updates
// page; nothing when no application takes such links. `handlers` must outlive the call.
QCoro::Task<std::optional<QImage>> appStoreAppIcon(std::shared_ptr<AppIconImages> icons, const UrlHandlers &handlers);

} // namespace quillmoss
