#include "app/DesktopFolderPicker.h"

#include "app/FileDialogRun.h"

#include <QDir>
#include <QFileDialog>

namespace quillmoss {

QCoro::Task<std::optional<QString>> DesktopFolderPicker::chooseFolder(Request request)
{
    // Without a panel to show, a cancelled choice is the honest answer.
    if (!canShowFileDialogs())
        co_return std::nullopt;
    auto *dialog = new QFileDialog(nullptr, request.message, QDir::homePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    const std::optional<QStringList> chosen = co_await runFileDialog(dialog);
    if (!chosen || chosen->size() != 1)
        co_return std::nullopt;
    co_return QDir(chosen->first()).absolutePath();
}

} // namespace quillmoss
