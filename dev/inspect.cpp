#include "InspectAppcast.h"
#include "InspectCasks.h"
#include "InspectCheck.h"
#include "InspectElectron.h"
#include "InspectGitHub.h"
#include "InspectScan.h"
#include "InspectSeal.h"
#include "InspectTauri.h"
#include "InspectVersion.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <limits>

// Developer inspector: runs the program's readers on files and folders and prints JSON.
// Each subcommand is one row of the table in main(); add a row to add one.

using namespace quillmoss;

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

void print(const QJsonValue &value)
{
    QTextStream out(stdout);
    if (value.isObject())
        out << QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    else if (value.isArray())
        out << QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    else // a document holds only objects and arrays; a lone scalar prints as its array's inside
        out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1) << '\n';
}

QJsonValue tagged(const char *tag, const QString &text)
{
    return QJsonObject{{QString::fromLatin1(tag), text}};
}

// How property-list kinds appear in JSON; printed with the usage text.
const char plistMapping[] = R"(      property list   JSON
      string          string
      boolean         true / false
      integer         number; above 2^63-1: {"$integer": "18446744073709551615"}
      real            number (a whole real prints as 1); NaN, infinities: {"$real": "nan"}
      date            {"$date": "2024-02-29T12:34:56.250Z"}   (ISO-8601, UTC)
      data            {"$data": "AAEC/w=="}                   (base64)
      array           array
      dictionary      object
)";

QJsonValue toJson(const PropertyValue &value)
{
    switch (value.kind()) {
    case PropertyValue::Kind::String:
        return *value.asString();
    case PropertyValue::Kind::Boolean:
        return *value.asBoolean();
    case PropertyValue::Kind::Integer:
        if (const auto integer = value.asInteger())
            return qint64(*integer);
        return tagged("$integer", QString::number(*value.asUnsignedInteger()));
    case PropertyValue::Kind::Real: {
        const double real = *value.asReal();
        return std::isfinite(real) ? QJsonValue(real) : tagged("$real", QString::number(real));
    }
    case PropertyValue::Kind::Date:
        return tagged("$date", value.asDate()->toString(Qt::ISODateWithMs));
    case PropertyValue::Kind::Data:
        return tagged("$data", QString::fromLatin1(value.asData()->toBase64()));
    case PropertyValue::Kind::Array: {
        QJsonArray array;
        const auto items = *value.asArray();
        for (const PropertyValue &item : items)
            array.append(toJson(item));
        return array;
    }
    case PropertyValue::Kind::Dictionary: {
        QJsonObject object;
        const auto dictionary = *value.asDictionary();
        for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
            object.insert(entry.key(), toJson(entry.value()));
        return object;
    }
    }
    return {};
}

int plist(const QStringList &arguments)
{
    const QString &path = arguments.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "quillmoss-inspect: cannot read " << path << ": " << file.errorString() << '\n';
        return 1;
    }
    file.close();
    const auto value = PropertyList::readFile(path);
    if (!value) {
        err() << "quillmoss-inspect: " << path << " is not a property list (XML or binary, at most "
              << PropertyList::maxInputBytes / (1024 * 1024) << " MiB)\n";
        return 1;
    }
    print(toJson(*value));
    return 0;
}

struct Subcommand {
    const char *name;
    const char *arguments;
    int minArguments;
    int maxArguments;
    const char *summary;
    const char *details;
    // Answers the exit status, or -1 when the arguments don't fit (usage is printed).
    int (*run)(const QStringList &arguments);
};

const Subcommand subcommands[] = {
    {"plist", "FILE", 1, 1, "print an XML or binary property list as JSON", plistMapping, plist},
    {"appcast", "FILE|URL OPTIONS", 3, 12, "read an appcast and select its release for this Mac", inspectAppcastUsage,
     inspectAppcast},
    {"version", "COMMAND ARGS", 2, 5, "run the version arithmetic on texts", inspectVersionUsage, inspectVersion},
    {"seal", "COMMAND ARGS", 2, 14, "make keys, seal and check bundles and packages", inspectSealUsage, inspectSeal},
    {"electron", "FILE|URL [ARCH]", 1, 2, "read an Electron update feed and choose its release", inspectElectronUsage,
     inspectElectron},
    {"tauri", "--installed V URL...", 3, 64, "ask Tauri update endpoints", inspectTauriUsage, inspectTauri},
    {"github-feed", "FILE [OWNER REPO]", 1, 3, "read a GitHub release feed", inspectGitHubFeedUsage, inspectGitHubFeed},
    {"github-assets", "FILE OWNER REPO [APP]", 3, 4, "read a GitHub release's asset list", inspectGitHubAssetsUsage,
     inspectGitHubAssets},
    {"scan", "[OPTIONS]", 0, 7, "scan a Mac's application folders", inspectScanUsage, inspectScan},
    {"sample-mac", "DIR", 1, 1, "write a sample Mac to scan", inspectSampleMacUsage, inspectSampleMac},
    {"casks", "FILE [OPTIONS]", 1, 64, "build the cask catalogue of an index file", inspectCasksUsage, inspectCasks},
    {"check", "OPTIONS", 1, 8, "run the full update check of a Mac", inspectCheckUsage, inspectCheck},
};

int usage()
{
    err() << "usage: quillmoss-inspect COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const Subcommand &command : subcommands) {
        const QString synopsis =
            QStringLiteral("%1 %2").arg(QLatin1String(command.name), QLatin1String(command.arguments));
        err() << "  " << synopsis.leftJustified(20) << command.summary << '\n';
        err() << command.details;
    }
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    for (const Subcommand &command : subcommands) {
        if (args.first() != QLatin1String(command.name))
            continue;
        const QStringList rest = args.mid(1);
        if (rest.size() < command.minArguments || rest.size() > command.maxArguments)
            return usage();
        const int status = command.run(rest);
        return status < 0 ? usage() : status;
    }
    return usage();
}
