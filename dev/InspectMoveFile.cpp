#include "InspectMoveFile.h"

#include "InspectMoveExport.h"
#include "InspectMoveImport.h"
#include "InspectMoveInput.h"

#include "move/MoveFile.h"
#include "move/MoveToolNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QTextStream>
#include <QtEndian>

#include <optional>

using namespace quillmoss;

const char inspectMoveFileUsage[] =
    R"(  move-file read FILE [--installed IDS] [--taps TAPS]
      FILE as the import reads a move file, printed as {"format", "createdAt", "macName",
      "apps": [{"bundleID", "name", "fileName", "version", "teamID", "homebrewToken",
      "fromAppStore", "feedURL", "webPage", "icon": {"bytes", "width", "height"}, "route"}],
      "tools": {"homebrew", "npm", "pnpm", "uv"}, "refused": [{"manager", "name", "reason"}],
      "settings": {"manualOnly", "ignored", "theme"}, "brewfile"}; an absent value is null, an
      icon's size is read from its PNG header, and each route is judged on a Mac with the apps
      of IDS, bundle ids separated by commas. "tools" holds only the names the import may hand
      to their managers; the others are "refused", in the file's order by manager, with the
      reason "notAPackageName" or "tapNotAdded", judged on a Mac with the Homebrew taps of TAPS
      ("user/repo" separated by commas; the official core and cask taps count always). A file
      the import refuses (also one over its size limit) prints {"error": ...} and exits with 1.
  move-file export --sample DIR OUT
  move-file export --system-root DIR --home DIR OUT [--mac-version V] [--arm64|--intel]
      scans the Mac with the app model (--sample first writes the sample Mac under DIR, with
      stand-ins for brew, npm, pnpm and uv, checked against its own feed server), exports its
      apps, tools and settings with OUT as the path the user named and prints {"file": PATH,
      "brewfile": PATH | null, "apps": N, "history": ENTRY}, ENTRY as history.json writes it;
      the program's own settings and history start empty in a temporary folder. An export that
      writes nothing prints {"error": ...} and exits with 1.
)";

namespace {

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<QUrl> &url)
{
    return url ? QJsonValue(url->toString(QUrl::FullyEncoded)) : QJsonValue(QJsonValue::Null);
}

// Width and height from a PNG's header chunk, without decoding the image.
QJsonValue iconJson(const std::optional<QByteArray> &icon)
{
    if (!icon)
        return QJsonValue::Null;
    QJsonValue width = QJsonValue::Null;
    QJsonValue height = QJsonValue::Null;
    if (icon->size() >= 24 && icon->startsWith("\x89PNG\r\n\x1a\n") && icon->mid(12, 4) == "IHDR") {
        width = qint64(qFromBigEndian<quint32>(icon->constData() + 16));
        height = qint64(qFromBigEndian<quint32>(icon->constData() + 20));
    }
    return QJsonObject{{QStringLiteral("bytes"), qint64(icon->size())},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height}};
}

QJsonObject appJson(const MoveFile::App &app, const QSet<QString> &installed)
{
    return {{QStringLiteral("bundleID"), app.bundleID},
            {QStringLiteral("name"), app.name},
            {QStringLiteral("fileName"), app.fileName},
            {QStringLiteral("version"), app.version},
            {QStringLiteral("teamID"), orNull(app.teamID)},
            {QStringLiteral("homebrewToken"), orNull(app.homebrewToken)},
            {QStringLiteral("fromAppStore"), app.fromAppStore},
            {QStringLiteral("feedURL"), orNull(app.feedURL)},
            {QStringLiteral("webPage"), orNull(app.webPage)},
            {QStringLiteral("icon"), iconJson(app.icon)},
            {QStringLiteral("route"), rawValue(MoveFile::App::route(app, installed))}};
}

QJsonArray refusedJson(const QList<MoveToolNames::Refused> &refused)
{
    QJsonArray array;
    for (const MoveToolNames::Refused &tool : refused)
        array.append(QJsonObject{{QStringLiteral("manager"), rawValue(tool.manager)},
                                 {QStringLiteral("name"), tool.name},
                                 {QStringLiteral("reason"), rawValue(tool.reason)}});
    return array;
}

QJsonObject fileJson(const MoveFile &file, const QSet<QString> &installed, const QStringList &taps)
{
    QJsonArray apps;
    for (const MoveFile::App &app : file.apps)
        apps.append(appJson(app, installed));
    const MoveToolNames::Judged judged = MoveToolNames::judge(file.tools, taps);
    const MoveFile::Tools &accepted = judged.accepted;
    const QJsonObject tools{{QStringLiteral("homebrew"), QJsonArray::fromStringList(accepted.homebrew)},
                            {QStringLiteral("npm"), QJsonArray::fromStringList(accepted.npm)},
                            {QStringLiteral("pnpm"), QJsonArray::fromStringList(accepted.pnpm)},
                            {QStringLiteral("uv"), QJsonArray::fromStringList(accepted.uv)}};
    const QJsonObject settings{{QStringLiteral("manualOnly"), QJsonArray::fromStringList(file.settings.manualOnly)},
                               {QStringLiteral("ignored"), QJsonArray::fromStringList(file.settings.ignored)},
                               {QStringLiteral("theme"), orNull(file.settings.theme)}};
    const QJsonArray refused = refusedJson(judged.refused);
    const QString brewfile = MoveFile::brewfileText(file);
    return {{QStringLiteral("format"), file.format},   {QStringLiteral("createdAt"), file.createdAt.toIso8601()},
            {QStringLiteral("macName"), file.macName}, {QStringLiteral("apps"), apps},
            {QStringLiteral("tools"), tools},          {QStringLiteral("refused"), refused},
            {QStringLiteral("settings"), settings},    {QStringLiteral("brewfile"), brewfile}};
}

} // namespace

void prepareMoveFile(const QStringList &)
{
    // The export draws the apps' icons; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

CommandOutcome inspectMoveFile(const QStringList &arguments)
{
    if (!arguments.isEmpty() && arguments.first() == u"export")
        return inspectMoveExport(arguments.mid(1));
    if (!arguments.isEmpty() && arguments.first() == u"import")
        return inspectMoveImport(arguments.mid(1));
    QStringList positionals;
    QSet<QString> installed;
    QStringList taps;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--installed") {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            for (const QString &id : arguments.at(++i).split(u',', Qt::SkipEmptyParts))
                installed.insert(id.toLower());
        } else if (argument == u"--taps") {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            taps.append(arguments.at(++i).split(u',', Qt::SkipEmptyParts));
        } else if (argument.startsWith(u"--")) {
            return unexpectedArgument(argument);
        } else {
            positionals.append(argument);
        }
    }
    if (auto wrong = checkPositionals(positionals, u"read FILE"))
        return *wrong;
    if (positionals.first() != u"read")
        return WrongArguments{QStringLiteral("unknown action %1").arg(positionals.first())};

    const std::optional<MoveFile> file = readMoveFileInput(positionals.at(1));
    if (!file)
        return 1;
    QTextStream(stdout) << QJsonDocument(fileJson(*file, installed, taps)).toJson(QJsonDocument::Indented);
    return 0;
}
