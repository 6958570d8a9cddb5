#pragma once

#include "app/SheetHost.h"

namespace quillmoss {

class ReportSheetPresenter;

// The presenter of the report sheet view `view`, owned by it, for the app the model is
// reporting; none while the model reports none or the host has no HTTP client. Dismissing the
// sheet tells the model the report is over.
ReportSheetPresenter *makeReportSheet(QObject &view, const SheetHost::Stores &stores);

} // namespace quillmoss
