#include "app/DesktopFolderPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace quillmoss {

QCoro::Task<std::optional<QString>> DesktopFolderPicker::chooseFolder(Request request)
{
    // A dialog is a widget: without the widget application there is no panel to show, and a
    // cancelled choice is the honest answer.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return std::nullopt;
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, request.message, QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.size() != 1)
        co_return std::nullopt;
    co_return QDir(chosen.first()).absolutePath();
}

} // namespace quillmoss
