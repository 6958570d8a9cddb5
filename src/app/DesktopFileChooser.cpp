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

// A panel over the home folder offering `extensions` (every file when none).
QFileDialog *makeDialog(const QString &message, const QStringList &extensions, QFileDialog::FileMode mode,
                        QFileDialog::AcceptMode accept)
{
    auto *dialog = new QFileDialog(nullptr, message, QDir::homePath());
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    if (!extensions.isEmpty())
        dialog->setNameFilter(nameFilter(extensions));
    return dialog;
}

QString absolute(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

QCoro::Task<std::optional<QString>> oneFile(QFileDialog *dialog)
{
    const std::optional<QStringList> chosen = co_await runFileDialog(dialog);
    if (!chosen || chosen->size() != 1)
        co_return std::nullopt;
    co_return absolute(chosen->first());
}

} // namespace

QCoro::Task<std::optional<QString>> DesktopFileChooser::openFile(OpenRequest request)
{
    if (!canShowFileDialogs())
        co_return std::nullopt;
    co_return co_await oneFile(
        makeDialog(request.message, request.extensions, QFileDialog::ExistingFile, QFileDialog::AcceptOpen));
}

QCoro::Task<QStringList> DesktopFileChooser::openFiles(OpenRequest request)
{
    if (!canShowFileDialogs())
        co_return QStringList();
    const std::optional<QStringList> chosen = co_await runFileDialog(
        makeDialog(request.message, request.extensions, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen));
    QStringList paths;
    for (const QString &path : chosen.value_or(QStringList()))
        paths.append(absolute(path));
    co_return paths;
}

QCoro::Task<std::optional<QString>> DesktopFileChooser::saveFile(SaveRequest request)
{
    if (!canShowFileDialogs())
        co_return std::nullopt;
    QFileDialog *dialog =
        makeDialog(request.message, request.extensions, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    dialog->selectFile(request.defaultName);
    co_return co_await oneFile(dialog);
}

} // namespace quillmoss
