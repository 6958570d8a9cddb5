#include "app/FileDialogRun.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace quillmoss {

bool canShowFileDialogs()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

QCoro::Task<std::optional<QStringList>> runFileDialog(QFileDialog *dialog)
{
    QPointer<QFileDialog> panel(dialog);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->open();
    // The dialog is still there when it says it finished; it goes on the next turn.
    const int result = co_await qCoro(panel.data(), &QDialog::finished);
    if (result != QDialog::Accepted || !panel)
        co_return std::nullopt;
    co_return panel->selectedFiles();
}

} // namespace quillmoss
