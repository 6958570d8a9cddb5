#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class DetailActionsPresenter;
class DetailPresenter;

// The presenter of the detail sheet view `view` for the window's open detail, owned by `view`;
// none while no detail is open. Closing the sheet clears the window's detail.
DetailPresenter *makeDetail(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores);

// The presenter of the lower block of the detail sheet view `view` over `detail`, owned by `view`.
DetailActionsPresenter *makeDetailActions(QObject &view, DetailPresenter &detail, const SheetHost::Stores &stores);

} // namespace quillmoss
