#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class InventoryPagePresenter;

// The presenters of one Apps page view, owned by `view`: the page's counts and filter actions,
// and its list, which ticks the window's selection and focuses its search field on the
// "focusInventorySearch" notice. The list is a child of `view` as well, found with
// inventoryListOf.
InventoryPagePresenter *makeInventoryPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores);
QObject *inventoryListOf(QObject &view);

} // namespace quillmoss
