#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class SettingsContentPresenter;
class SettingsWindowPresenter;
class SupportFeedbackPresenter;

// The presenters of one Settings view, owned by `view`, over the app's stores; the program's
// own updates are offered only when its updater has a feed.
SettingsWindowPresenter *makeSettingsWindow(QObject &view, const SheetHost::Stores &stores);
// The contents ask their questions through the window's state: make the window's presenter first.
SettingsContentPresenter *makeSettingsContent(QObject &view, const SheetHost::Stores &stores);
// The presenter of one support form view, owned by `form`, sending to the support server the
// program was built with; none without an HTTP client or a file chooser.
SupportFeedbackPresenter *makeSupportForm(QObject &form, const SheetHost::Stores &stores);

} // namespace quillmoss
