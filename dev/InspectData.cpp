#include "InspectData.h"

#include "InspectDataReview.h"

#include "backups/DataFingerprint.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "platform/PrivateSize.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

using namespace quillmoss;

const char inspectDataUsage[] = R"(  data fingerprint DIR...
      the fingerprint of the data folders DIR, each under its own name, and the lines it
      hashes: {"fingerprint": hex, "lines": [...]}
  data snapshots DIR
      the complete data snapshots directly in DIR, newest first:
      [{"url", "date", "logicalBytes", "realBytes", "manifest"}]
  data review --sample [--choosing]
  data review --system-root DIR --home DIR [--choosing]
      checks the Mac as `check` does, measures the data folders of the apps updated here as the
      data-backup review does, reviewing or --choosing, with the settings of a fresh install:
      {"apps": [{"id", "name", "bytes", "files", "tag"}], "withoutData", "total",
      "space": {"spare", "free", "capacity", "clones"} | null, "spaceNote"}
)";

namespace {

QString absolute(const QString &given)
{
    return QDir::isAbsolutePath(given) ? given : QDir::current().absoluteFilePath(given);
}

void print(const QJsonDocument &document)
{
    QTextStream(stdout) << document.toJson(QJsonDocument::Indented);
}

CommandOutcome fingerprint(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return WrongArguments{QStringLiteral("missing argument DIR (data fingerprint DIR...)")};
    QStringList folders;
    for (const QString &given : arguments)
        folders.append(absolute(given));
    const QJsonObject answer{
        {QStringLiteral("fingerprint"), DataBackup::fingerprint(folders)},
        {QStringLiteral("lines"), QJsonArray::fromStringList(DataBackup::fingerprintLines(folders))},
    };
    print(QJsonDocument(answer));
    return 0;
}

CommandOutcome snapshots(const QStringList &arguments)
{
    if (auto wrong = checkPositionals(arguments, u"DIR")) {
        wrong->problem += QStringLiteral(" (data snapshots DIR)");
        return *wrong;
    }
    const std::unique_ptr<PrivateSize> sizes = PrivateSize::system();
    QJsonArray answer;
    const QList<DataBackup::Snapshot> found = DataBackup::snapshots(absolute(arguments.first()));
    for (const DataBackup::Snapshot &snapshot : found) {
        const std::optional<DataBackup::Summary> summary = DataBackup::summary(snapshot.url, *sizes);
        if (!summary)
            continue; // gone, or changed, since it was listed
        answer.append(dataSummaryJson(*summary));
    }
    print(QJsonDocument(answer));
    return 0;
}

} // namespace

QJsonObject dataSummaryJson(const DataBackup::Summary &summary)
{
    return QJsonObject{
        {QStringLiteral("url"), summary.url},
        {QStringLiteral("date"), summary.date.toIso8601()},
        {QStringLiteral("logicalBytes"), summary.logicalBytes},
        {QStringLiteral("realBytes"), summary.realBytes},
        {QStringLiteral("manifest"),
         summary.manifest ? QJsonValue(QJsonDocument::fromJson(DataBackup::encodeManifest(*summary.manifest)).object())
                          : QJsonValue(QJsonValue::Null)},
    };
}

CommandOutcome inspectData(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    if (arguments.first() == u"fingerprint")
        return fingerprint(arguments.mid(1));
    if (arguments.first() == u"snapshots")
        return snapshots(arguments.mid(1));
    if (arguments.first() == u"review")
        return inspectDataReview(arguments.mid(1));
    return WrongArguments{QStringLiteral("unknown data command %1").arg(arguments.first())};
}
