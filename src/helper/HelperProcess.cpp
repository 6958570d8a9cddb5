/*
 * Runs a program to its end without blocking the caller and reports how it ended and what it
 * wrote. A program that could not start gives an error; one that ran gives a result, even if it
 * failed.
 */
#include "helper/HelperProcess.h"

#include "core/FileTree.h"
#include "core/ProcessRunner.h"

#include <QStringDecoder>

#include <cerrno>

namespace quillmoss {

namespace {

QString utf8OrNothing(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Asked only after the text is made, since decoding happens then. One bad byte empties the
    // whole text.
    return decoder.hasError() ? QString() : text;
}

} // namespace

QCoro::Task<Result<HelperProcessResult, HelperError>> runProcess(QString executable, QStringList arguments,
                                                                 QHash<QString, QString> extraEnvironment)
{
    ProcessRequest request;
    request.program = executable;
    request.arguments = arguments;
    request.environment = ProcessRunner::inheritedEnvironment();
    // Inserted after the inherited variables, so an extra one replaces its namesake.
    for (auto entry = extraEnvironment.cbegin(); entry != extraEnvironment.cend(); ++entry)
        request.environment.insert(entry.key(), entry.value());
    request.mergeStreams = true;
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    if (result.outcome == ProcessResult::Outcome::failedToStart)
        co_return fail(
            HelperError{result.failure.isEmpty() ? qt_error_string(ENOENT) : result.failure, HelperError::systemCode});
    // The number's meaning hangs on the flag: 9 with it is signal 9, without it exit code 9.
    const bool signalled = result.outcome == ProcessResult::Outcome::crashed;
    co_return HelperProcessResult{signalled ? result.signal : result.exitCode, signalled,
                                  utf8OrNothing(result.standardOutput)};
}

// Reports nothing back, so it suits only clean-up whose failure the caller can ignore.
void removeItemQuietly(const QString &path)
{
    FileTree::removeItem(path);
}

} // namespace quillmoss
