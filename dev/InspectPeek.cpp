#include "InspectPeek.h"

#include "core/JsonEncoder.h"
#include "download/SparkleInstallPeek.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/Platform.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "records/AppScanner.h"
#include "records/RecordCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectPeekUsage[] =
    R"(  peek FILE --bundle-id ID
      opens a zip file or disk image in a temporary folder (removed afterwards) without
      installing anything and prints {"app": the app with bundle identifier ID as a record, or
      null, "found": [{"fileName", "bundleID", "teamID"}] for every app inside}, or null when
      the file cannot be looked into (an installer package, anything else)
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QJsonValue describe(const std::optional<SparkleInstall::AppsInFolder> &peeked)
{
    if (!peeked)
        return QJsonValue();
    QJsonArray found;
    for (const HomebrewDownloadCheck::FoundApp &app : peeked->apps) {
        found.append(QJsonObject{{"fileName", app.fileName},
                                 {"bundleID", app.bundleID},
                                 {"teamID", app.teamID ? QJsonValue(*app.teamID) : QJsonValue()}});
    }
    const QJsonValue app = peeked->app ? QJsonValue(encodeRecord(*peeked->app, encodeInstalledApp)) : QJsonValue();
    return QJsonObject{{"app", app}, {"found", found}};
}

} // namespace

CommandOutcome inspectPeek(const QStringList &arguments)
{
    QString file;
    std::optional<QString> bundleIdentifier;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--bundle-id") {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            bundleIdentifier = arguments[++i];
        } else if (!argument.startsWith(u"--") && file.isEmpty()) {
            file = argument;
        } else {
            return unexpectedArgument(argument);
        }
    }
    if (file.isEmpty())
        return missingArgument(QStringLiteral("FILE"));
    if (!bundleIdentifier)
        return missingOption(QStringLiteral("--bundle-id ID"));
    if (!QFileInfo(file).isFile()) {
        err() << "quillmoss-inspect: cannot read " << file << '\n';
        return 1;
    }

    const Platform platform = Platform::createDefault();
    const AppScanner::Scanner scanner(platform);
    const LibarchiveExtractor extractor;
    SevenZipDiskImageMounter mounter(platform.paths);
    const SparkleInstall::UnpackTools tools{platform.paths, extractor, mounter};
    std::optional<SparkleInstall::AppsInFolder> peeked;
    auto run = [&]() -> QCoro::Task<void> {
        peeked = co_await SparkleInstall::peekApps(tools, scanner, QDir::tempPath(),
                                                   QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()),
                                                   *bundleIdentifier);
    };
    QCoro::waitFor(run());
    const QJsonValue printed = describe(peeked);
    QTextStream out(stdout);
    if (printed.isNull())
        out << "null\n";
    else
        out << QJsonDocument(printed.toObject()).toJson(QJsonDocument::Indented);
    return 0;
}
