#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class MoveImportPresenter;
class MoveProgressPillPresenter;

// The presenter of the move import's sheet view `view`, owned by it, over the app's move centre:
// its App Store lookups go through the feed readers' session and open through the host's URL
// opener; its height follows the main screen.
MoveImportPresenter *makeMoveImport(QObject &view, const SheetHost::Stores &stores);

// The presenter of the import's progress pill view `view`, owned by it; its click brings the
// main window forward through the app delegate, when there is one.
MoveProgressPillPresenter *makeMovePill(QObject &view, const SheetHost::Stores &stores);

} // namespace quillmoss
