#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class HistoryPagePresenter;

// The presenter of one History page view, owned by `view`: a click on a row leads through the
// window `window` (its Updates page, Tools page or an app's detail) or to the Backups page.
HistoryPagePresenter *makeHistoryPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores);

} // namespace quillmoss
