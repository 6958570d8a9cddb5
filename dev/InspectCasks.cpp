#include "InspectCasks.h"

#include "catalogs/HomebrewCatalog.h"
#include "core/RawEnum.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTextStream>

using namespace quillmoss;

const char inspectCasksUsage[] = R"(  casks FILE [--mac-version V] [--arm64|--intel] [--token T...]
      the live and retired casks built from a cask index file, as JSON (default macOS 15.0.0 on
      Apple silicon; all tokens)
)";

namespace {

std::optional<HomebrewCatalog::MacOSVersion> parseMacOS(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    int numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || numbers[i] < 0)
            return std::nullopt;
    }
    return HomebrewCatalog::MacOSVersion{numbers[0], numbers[1], numbers[2]};
}

QString installerKind(const HomebrewCatalog::Entry &entry)
{
    if (entry.placesApp)
        return QStringLiteral("app");
    if (entry.installerScript)
        return rawValue(*entry.installerScript);
    return QStringLiteral("installer");
}

QJsonObject describe(const HomebrewCatalog::Entry &entry)
{
    QJsonObject object{{QStringLiteral("token"), entry.token},
                       {QStringLiteral("version"), entry.version},
                       {QStringLiteral("installer"), installerKind(entry)},
                       {QStringLiteral("installable"), entry.installable}};
    if (entry.downloadURL)
        object.insert(QStringLiteral("url"), entry.downloadURL->toString());
    if (entry.sha256)
        object.insert(QStringLiteral("sha256"), *entry.sha256);
    if (entry.minimumMacOS)
        object.insert(QStringLiteral("minimumMacOS"), *entry.minimumMacOS);
    return object;
}

} // namespace

CommandOutcome inspectCasks(const QStringList &arguments)
{
    QTextStream err(stderr);
    if (arguments.isEmpty() || arguments.first().startsWith(u"--"))
        return missingArgument(QStringLiteral("FILE"));
    const QString path = arguments.first();
    HomebrewCatalog::MacOSVersion macOS{15, 0, 0};
    bool appleSilicon = true;
    QStringList tokens;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--mac-version") {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            const std::optional<HomebrewCatalog::MacOSVersion> parsed = parseMacOS(arguments[++i]);
            if (!parsed)
                return WrongArguments{QStringLiteral("%1 is no macOS version").arg(arguments[i])};
            macOS = *parsed;
        } else if (argument == u"--arm64" || argument == u"--intel") {
            appleSilicon = argument == u"--arm64";
        } else if (argument == u"--token") {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(u"--"))
                return missingValue(argument);
            while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u"--"))
                tokens.append(arguments[++i].toLower());
        } else {
            return unexpectedArgument(argument);
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "quillmoss-inspect: cannot read " << path << ": " << file.errorString() << '\n';
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const HomebrewCatalog catalog = HomebrewCatalog::build(bytes, std::nullopt, macOS, appleSilicon);
    if (!catalog.isReadable) {
        err << "quillmoss-inspect: " << path << " is not a readable cask index\n";
        return 1;
    }

    // A retired cask may still be live (a signing reason), so the two are merged by token.
    QMap<QString, QJsonObject> rows;
    for (const HomebrewCatalog::Entry &entry : catalog.byToken)
        rows.insert(entry.token.toLower(), describe(entry));
    for (const auto *retired : {&catalog.retiredByAppFile, &catalog.retiredByBundleID}) {
        for (const HomebrewRetirement &retirement : *retired) {
            QJsonObject &row = rows[retirement.token.toLower()];
            row.insert(QStringLiteral("token"), retirement.token);
            row.insert(QStringLiteral("retirement"), retirement.reason);
        }
    }
    QJsonArray list;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (tokens.isEmpty() || tokens.contains(it.key()))
            list.append(it.value());
    }
    QTextStream(stdout) << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return 0;
}
