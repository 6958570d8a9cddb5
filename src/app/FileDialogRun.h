#pragma once

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

class QFileDialog;

namespace quillmoss {

// Whether a file dialog can be shown at all: dialogs are widgets, which need the widget
// application.
bool canShowFileDialogs();

// Shows `dialog` beside the program's windows (not blocking them), deletes it once closed and
// answers what the user chose; nothing when cancelled.
QCoro::Task<std::optional<QStringList>> runFileDialog(QFileDialog *dialog);

} // namespace quillmoss
