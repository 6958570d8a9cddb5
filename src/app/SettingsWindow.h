#pragma once

class QQuickWindow;

namespace quillmoss {

// The Settings window's chrome: no title bar and no window buttons, exactly the size its
// content asks for (following it when that changes), moved by dragging its background, which
// the content does.
void dressSettingsWindow(QQuickWindow &window);

} // namespace quillmoss
