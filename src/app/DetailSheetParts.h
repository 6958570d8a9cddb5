#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class DetailPresenter;

// The presenter of the detail sheet view `view` for the window's open detail, owned by `view`;
// none while no detail is open. Closing the sheet clears the window's detail.
DetailPresenter *makeDetail(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores);

} // namespace quillmoss
