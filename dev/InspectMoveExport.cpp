#include "InspectMoveExport.h"

#include "InspectMacOptions.h"
#include "InspectMoveInput.h"
#include "InspectSample.h"

#include "app/AppWiring.h"
#include "core/JsonEncoder.h"
#include "history/HistoryEntry.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "move/MoveFile.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "support/FakeFileChooser.h"
#include "support/RecordingFileViewer.h"
#include "support/RecordingNotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

using namespace quillmoss;

namespace {

struct ExportRequest {
    MacOptions mac;
    std::optional<QString> sampleFolder;
    QString out;
};

// OUT is the one argument that is neither an option nor an option's value.
Result<ExportRequest, WrongArguments> parse(QStringList arguments)
{
    ExportRequest request;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--sample")); at >= 0) {
        if (at + 1 >= arguments.size())
            return fail(missingValue(QStringLiteral("--sample")));
        request.sampleFolder = QDir(arguments.at(at + 1)).absolutePath();
        arguments.remove(at, 2);
    }
    static const QStringList withValue = {QStringLiteral("--system-root"), QStringLiteral("--home"),
                                          QStringLiteral("--mac-version")};
    QStringList options;
    std::optional<QString> out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(u'-')) {
            options.append(argument);
            if (withValue.contains(argument) && i + 1 < arguments.size())
                options.append(arguments.at(++i));
        } else if (out) {
            return fail(unexpectedArgument(argument));
        } else {
            out = argument;
        }
    }
    auto mac = parseMacOptions(options);
    if (!mac)
        return fail(mac.error());
    if (request.sampleFolder.has_value() == (mac->systemRoot || mac->home))
        return fail(WrongArguments{QStringLiteral("give either --sample DIR or both --system-root and --home")});
    if (!request.sampleFolder && !(mac->systemRoot && mac->home))
        return fail(WrongArguments{QStringLiteral("--system-root and --home go together")});
    if (!out)
        return fail(missingArgument(QStringLiteral("OUT")));
    request.mac = std::move(*mac);
    request.out = QDir(*out).absolutePath();
    return request;
}

// The Brewfile's path when the export wrote the one its file calls for.
QJsonValue writtenBrewfile(const QString &moveFile, const MoveFile &file)
{
    const QString path = MoveCenter::brewfilePath(moveFile);
    const QString text = MoveFile::brewfileText(file);
    if (text.isEmpty() || path == moveFile)
        return QJsonValue::Null;
    QFile brewfile(path);
    if (!brewfile.open(QIODevice::ReadOnly) || brewfile.read(text.toUtf8().size() + 1) != text.toUtf8())
        return QJsonValue::Null;
    return path;
}

int printError(const QString &problem)
{
    QTextStream(stdout)
        << QJsonDocument(QJsonObject{{QStringLiteral("error"), problem}}).toJson(QJsonDocument::Indented);
    return 1;
}

int exportMac(AppWiring &wiring, const QString &out)
{
    QuillmossModel &model = wiring.model();
    QCoro::waitFor(model.scan(true, false, false));
    const qsizetype entriesBefore = wiring.history().entries().size();
    QCoro::waitFor(wiring.move().exportMoveFile());
    const QList<HistoryEntry> entries = wiring.history().entries();
    if (entries.size() == entriesBefore)
        return printError(model.lastError().value_or(QStringLiteral("nothing was exported")));

    const QString path = MoveCenter::moveFilePath(out);
    const std::optional<MoveFile> file = readMoveFileInput(path);
    if (!file)
        return 1;
    // The store keeps its newest entry first.
    const HistoryEntry &entry = entries.first();
    QTextStream(stdout) << QJsonDocument(QJsonObject{{QStringLiteral("file"), path},
                                                     {QStringLiteral("brewfile"), writtenBrewfile(path, *file)},
                                                     {QStringLiteral("apps"), qint64(file->apps.size())},
                                                     {QStringLiteral("history"),
                                                      encodeRecord(entry, encodeHistoryEntry, JsonDateForm::Iso8601)}})
                               .toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

CommandOutcome inspectMoveExport(const QStringList &arguments)
{
    auto parsed = parse(arguments);
    if (!parsed)
        return parsed.error();
    const ExportRequest &request = *parsed;

    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return printError(QStringLiteral("cannot make a temporary folder for the program's settings"));
    const test::SampleFeeds feeds;
    QString systemRoot;
    QString home;
    ServiceAddresses services;
    if (request.sampleFolder) {
        const auto mac = prepareSampleMacIn(scratch.path(), *request.sampleFolder, feeds);
        if (!mac || !addSampleTools(*mac, *request.sampleFolder + QStringLiteral("/tools")))
            return 1;
        systemRoot = mac->systemRoot;
        home = mac->home;
        services = sampleServices(feeds);
    } else {
        if (!keepUserFoldersIn(scratch.path()))
            return 1;
        systemRoot = *request.mac.systemRoot;
        home = *request.mac.home;
    }

    Platform platform = Platform::createDefault(SystemPaths(systemRoot));
    platform.facts = request.mac.facts;
    platform.network = NetworkPath::routeTable(platform.clock, scratch.path() + QStringLiteral("/route"));
    auto chooser = std::make_unique<test::FakeFileChooser>();
    chooser->saved = request.out;
    platform.fileChooser = std::move(chooser);
    platform.fileViewer = std::make_unique<test::RecordingFileViewer>();
    test::RecordingNotificationCenter notifications;
    AppWiring wiring({.home = home, .services = services, .notifications = &notifications}, std::move(platform));
    return exportMac(wiring, request.out);
}
