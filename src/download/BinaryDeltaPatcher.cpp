#include "download/BinaryDeltaPatcher.h"

#include "core/FileTree.h"
#include "core/ProcessRunner.h"
#include "core/Utf8Text.h"
#include "download/DownloadLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace quillmoss {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

QString BinaryDeltaPatcher::PatchError::errorDescription(const QLocale &) const
{
    switch (kind) {
    case Case::patchFailed:
        return QString::fromUtf16(toolName) + tr(" patch failed: ") + detail;
    case Case::binaryDeltaNotFound:
        break;
    }
    return tr("Sparkle’s BinaryDelta patcher tool could not be located.");
}

BinaryDeltaPatcher::BinaryDeltaPatcher(std::optional<QString> ownExecutable)
    : m_ownExecutable(std::move(ownExecutable))
{}

std::optional<QUrl> BinaryDeltaPatcher::toolURL() const
{
    if (!m_ownExecutable || !QDir::isAbsolutePath(*m_ownExecutable))
        return std::nullopt;
    // The executable lies in Contents/MacOS; the resources beside that folder.
    const QString contents = QFileInfo(QFileInfo(*m_ownExecutable).absolutePath()).absolutePath();
    const QString tool = contents + QStringLiteral("/Resources/") + QString::fromUtf16(toolName);
    const QFileInfo info(tool);
    if (!info.isFile() || ::access(QFile::encodeName(tool).constData(), X_OK) != 0)
        return std::nullopt;
    return QUrl::fromLocalFile(tool);
}

QCoro::Task<Result<void, BinaryDeltaPatcher::Error>> BinaryDeltaPatcher::apply(QUrl patch, QUrl installed,
                                                                               QUrl output) const
{
    const std::optional<QUrl> tool = toolURL();
    if (!tool)
        co_return fail(Error(PatchError{PatchError::Case::binaryDeltaNotFound, {}}));
    // Whatever lies there goes, a link as itself; a failure is left to the tool to trip over.
    FileTree::removeItem(output.toLocalFile());

    ProcessRequest request;
    request.program = tool->toLocalFile();
    request.arguments = {QStringLiteral("apply"), installed.toLocalFile(), output.toLocalFile(), patch.toLocalFile()};
    request.environment = ProcessRunner::inheritedEnvironment();
    request.mergeStreams = true;
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));

    if (result.outcome == ProcessResult::Outcome::failedToStart)
        co_return fail(Error(FileError{tool->toLocalFile(), result.failure}));
    if (result.succeeded())
        co_return {};
    const int status = result.outcome == ProcessResult::Outcome::crashed ? result.signal : result.exitCode;
    const std::optional<QString> text = utf8Text(result.standardOutput);
    const QString detail = text ? *text : QStringLiteral("status ") + QString::number(status);
    qCCritical(lcDownload).noquote() << QStringLiteral("Delta tool failed with status %1").arg(status);
    co_return fail(Error(PatchError{PatchError::Case::patchFailed, detail}));
}

} // namespace quillmoss
