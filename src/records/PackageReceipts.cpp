#include "records/PackageReceipts.h"

#include "core/ProcessRunner.h"
#include "records/RecordsLog.h"

#include <QStringList>
#include <QStringView>

namespace quillmoss::PackageReceipts {

namespace {

bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

bool isHorizontalSpace(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontally(QStringView text)
{
    while (!text.isEmpty() && isHorizontalSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isHorizontalSpace(text.back()))
        text.chop(1);
    return text;
}

QList<QStringView> lines(QStringView text)
{
    QList<QStringView> answer;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text[i])) {
            if (i > start)
                answer.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return answer;
}

} // namespace

std::optional<Receipt> parseFileInfo(const QString &output)
{
    std::optional<QString> packageID;
    std::optional<QString> version;
    for (const QStringView line : lines(output)) {
        if (packageID && version)
            break;
        // Only the first colon splits: versions such as "1.0:beta" keep theirs. An empty piece on
        // either side leaves a line of one piece, which names nothing.
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0 || colon == line.size() - 1)
            continue;
        const QStringView key = trimmedHorizontally(line.first(colon));
        const QString value = trimmedHorizontally(line.sliced(colon + 1)).toString();
        if (key == u"pkgid" && !packageID)
            packageID = value;
        else if (key == u"pkg-version" && !version)
            version = value;
    }
    if (!packageID || !version || packageID->isEmpty() || version->isEmpty()
        || packageID->startsWith(QLatin1String("com.apple.")))
        return std::nullopt;
    return Receipt{*packageID, *version};
}

QCoro::Task<std::optional<Receipt>> receipt(QUrl bundle, SystemPaths paths, CancelToken cancel)
{
    const QString path = bundle.isLocalFile() ? bundle.toLocalFile() : QString();
    // Anything but an absolute path could be read by the tool as an option.
    if (!path.startsWith(QLatin1Char('/')))
        co_return std::nullopt;
    const QString tool = paths.toolPath(Tool::Pkgutil);
    if (tool.isEmpty())
        co_return std::nullopt;

    ProcessRequest request;
    request.program = tool;
    request.arguments = {QStringLiteral("--file-info"), path};
    request.environment = ProcessRunner::inheritedEnvironment();
    request.timeout = lookupTimeout;
    request.cancel = std::move(cancel);
    const ProcessResult result = co_await ProcessRunner::run(std::move(request));
    // A tool that cannot start is logged by the runner, once a run; here it would be once an app.
    if (result.outcome == ProcessResult::Outcome::timedOut)
        qCWarning(lcRecords).noquote() << "pkgutil did not answer for" << path << "in time";
    if (result.outcome != ProcessResult::Outcome::exited && result.outcome != ProcessResult::Outcome::crashed)
        co_return std::nullopt;
    co_return parseFileInfo(QString::fromUtf8(result.standardOutput));
}

} // namespace quillmoss::PackageReceipts
