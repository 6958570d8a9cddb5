#include "app/DesktopFileChooser.h"

#include "app/FileDialogRun.h"

#include <QDir>
#include <QFileDialog>

namespace quillmoss {

namespace {

// One filter offering every ending at once, so a file of any of them can be picked.
QString nameFilter(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QLatin1String("*.") + extension);
    return patterns.join(u' ');
}

QCoro::Task<std::optional<QString>> oneFile(QFileDialog *dialog)
{
    const std::optional<QStringList> chosen = co_await runFileDialog(dialog);
    if (!chosen || chosen->size() != 1)
        co_return std::nullopt;
    co_return QDir::cleanPath(QDir(chosen->first()).absolutePath());
}

} // namespace

QCoro::Task<std::optional<QString>> DesktopFileChooser::openFile(OpenRequest request)
{
    if (!canShowFileDialogs())
        co_return std::nullopt;
    auto *dialog = new QFileDialog(nullptr, request.message, QDir::homePath());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.extensions.isEmpty())
        dialog->setNameFilter(nameFilter(request.extensions));
    co_return co_await oneFile(dialog);
}

QCoro::Task<QStringList> DesktopFileChooser::openFiles(OpenRequest request)
{
    if (!canShowFileDialogs())
        co_return QStringList();
    auto *dialog = new QFileDialog(nullptr, request.message, QDir::homePath());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.extensions.isEmpty())
        dialog->setNameFilter(nameFilter(request.extensions));
    const std::optional<QStringList> chosen = co_await runFileDialog(dialog);
    QStringList paths;
    for (const QString &path : chosen.value_or(QStringList()))
        paths.append(QDir::cleanPath(QDir(path).absolutePath()));
    co_return paths;
}

QCoro::Task<std::optional<QString>> DesktopFileChooser::saveFile(SaveRequest request)
{
    if (!canShowFileDialogs())
        co_return std::nullopt;
    auto *dialog = new QFileDialog(nullptr, request.message, QDir::homePath());
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!request.extensions.isEmpty())
        dialog->setNameFilter(nameFilter(request.extensions));
    dialog->selectFile(request.defaultName);
    co_return co_await oneFile(dialog);
}

} // namespace quillmoss
