#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class SettingsContentPresenter;
class SettingsWindowPresenter;

// The presenters of one Settings view, owned by `view`, over the app's stores; the program's
// own updates are offered only when its updater has a feed.
SettingsWindowPresenter *makeSettingsWindow(QObject &view, const SheetHost::Stores &stores);
// The contents ask their questions through the window's state: make the window's presenter first.
SettingsContentPresenter *makeSettingsContent(QObject &view, const SheetHost::Stores &stores);

} // namespace quillmoss
