#include "app/FileDialogRun.h"

#include <QApplication>
#include <QFileDialog>
#include <qcoro/qcorosignal.h>

#include <memory>

namespace quillmoss {

namespace {

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

bool canShowFileDialogs()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

QCoro::Task<std::optional<QStringList>> runFileDialog(QFileDialog *dialog)
{
    // Deleted here, after its answer is read. A dialog that deleted itself on closing would take
    // the queued resumption of this coroutine with it: the caller would wait for good, and a
    // file the user chose would never be written or read.
    const std::unique_ptr<QFileDialog, DeleteLater> panel(dialog);
    panel->open();
    const int result = co_await qCoro(panel.get(), &QDialog::finished);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return panel->selectedFiles();
}

} // namespace quillmoss
