#pragma once

#include "app/SheetHost.h"

class QObject;

namespace quillmoss {

// The tray panel's presenter for the panel view `view`, over the app's stores and its queue,
// destroyed with `view`. Its window opener is `statusItem`'s (which also puts the panel away),
// or the app delegate's where there is no status item.
QObject *makeMenuBarPanel(QObject &view, QObject *statusItem, const SheetHost::Stores &stores);

} // namespace quillmoss
