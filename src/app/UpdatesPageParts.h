#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class Foundation;
class UpdatesPagePresenter;

// The presenters of one Updates page view, owned by `view` and joined to the window's presenter:
// the table follows the page's records and ticks the window's update selection, a row opens the
// window's detail, and the page's links switch the window's page. The table is a child of `view`
// as well, found with updatesTableOf.
UpdatesPagePresenter *makeUpdatesPage(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores,
                                      Foundation &foundation);
QObject *updatesTableOf(QObject &view);

} // namespace quillmoss
