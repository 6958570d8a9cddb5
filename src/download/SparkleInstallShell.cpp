#include "download/SparkleInstallShell.h"

#include "core/ProcessRunner.h"
#include "core/Utf8Text.h"
#include "download/DownloadLog.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <iterator>

namespace quillmoss::SparkleInstall {

namespace {

constexpr int maxReasonCharacters = 240;

// The first `count` user-perceived characters, so a cut never splits one.
QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

} // namespace

QCoro::Task<Result<std::optional<QString>, StepError>> shell(QString tool, QStringList arguments)
{
    ProcessRequest request;
    request.program = tool;
    request.arguments = std::move(arguments);
    request.environment = ProcessRunner::inheritedEnvironment();
    request.mergeStreams = true;
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));

    if (result.outcome == ProcessResult::Outcome::failedToStart)
        co_return fail(StepError(FileError{tool, result.failure}));
    std::optional<QString> text = utf8Text(result.standardOutput);
    if (result.succeeded())
        co_return text;
    const int status = result.outcome == ProcessResult::Outcome::crashed ? result.signal : result.exitCode;
    co_return fail(toolStepError(ToolFailure{ToolFailure::Kind::failed, tool, std::move(text), status}));
}

QString commandFailureText(const std::optional<QString> &output)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    static const QString errorWords[] = {
        QStringLiteral("error"),   QStringLiteral("failed"),    QStringLiteral("couldn't"),   QStringLiteral("cannot"),
        QStringLiteral("no such"), QStringLiteral("not found"), QStringLiteral("permission"),
    };
    QStringList lines;
    if (output) {
        for (const QString &line : output->split(lineBreaks)) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                lines.append(trimmed);
        }
    }
    if (lines.isEmpty())
        return QCoreApplication::translate("Quillmoss", "The installer command failed.");

    QString chosen = lines.first();
    for (const QString &line : std::as_const(lines)) {
        const QString lower = line.toLower();
        if (std::any_of(std::begin(errorWords), std::end(errorWords),
                        [&](const QString &word) { return lower.contains(word); })) {
            chosen = line;
            break;
        }
    }
    return firstCharacters(chosen, maxReasonCharacters);
}

StepError toolStepError(const ToolFailure &failure)
{
    if (failure.kind == ToolFailure::Kind::notStarted)
        return FileError{failure.tool, failure.output.value_or(QString())};
    qCCritical(lcDownload).noquote() << QStringLiteral("Shell failed: %1 exit=%2 output=%3")
                                            .arg(failure.tool)
                                            .arg(failure.exitStatus)
                                            .arg(failure.output.value_or(QString()));
    return Failure::unpackFailed(commandFailureText(failure.output));
}

} // namespace quillmoss::SparkleInstall
