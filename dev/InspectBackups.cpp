#include "InspectBackups.h"

#include "backups/RollbackStore.h"
#include "platform/Platform.h"
#include "platform/TreeCopier.h"
#include "platform/VolumeInfo.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectBackupsUsage[] = R"(  backups location DIR
      whether DIR can take the backup store, as this user's store stands:
      {"check": case, "fsType": type or null, "volumeName": name or null},
      with "format" for the case unsupportedFormat
)";

namespace {

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

CommandOutcome inspectBackups(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    if (arguments.first() != u"location")
        return WrongArguments{QStringLiteral("unknown backups command %1").arg(arguments.first())};
    const QStringList args = arguments.mid(1);
    if (auto wrong = checkPositionals(args, u"DIR")) {
        wrong->problem += QStringLiteral(" (backups location DIR)");
        return *wrong;
    }
    // Not cleaned as text: the check resolves ".." after a link as the system does.
    const QString given = args.first();
    const QString folder = QDir::isAbsolutePath(given) ? given : QDir::currentPath() + u'/' + given;

    const Platform platform = Platform::createDefault();
    const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    const std::unique_ptr<TreeCopier> copier = TreeCopier::system(platform.paths);
    const RollbackStore store(*platform.defaults, platform.folders, *volumes, *copier);

    const BackupLocationCheck check = store.checkBackupLocation(folder);
    QJsonObject answer{{QStringLiteral("check"), rawValue(check.value)}};
    if (check.value == BackupLocationCheck::Case::unsupportedFormat)
        answer.insert(QStringLiteral("format"), check.format);
    const std::optional<VolumeInfo::Facts> facts = volumes->facts(folder);
    answer.insert(QStringLiteral("fsType"), orNull(facts ? std::optional(facts->fileSystemType) : std::nullopt));
    answer.insert(QStringLiteral("volumeName"), orNull(RollbackStore::volumeName(folder)));
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    return 0;
}
