#include "InspectUnpack.h"

#include "core/FileTree.h"
#include "core/Result.h"
#include "download/ArchiveFormat.h"
#include "download/SparkleInstallUnpack.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/Platform.h"
#include "platform/SevenZipDiskImageMounter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <optional>

using namespace quillmoss;
using InstallFailure = SparkleInstall::Failure;

const char inspectUnpackUsage[] =
    R"(  unpack FILE --bundle-id ID [--installed-name N --installed-version V --offered-version V]
      unpacks a download into a temporary folder (removed afterwards) as the direct install
      does, for the app with bundle identifier ID, and prints {"format", "outcome": "app" |
      "package" | "failure", "name": the app's or package's file name, "failure": the failure's
      case, "text": its text in the app language}; the installed name and version (and the
      offered one) let it refuse a new major version that comes as a separate app
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct Options {
    QString file;
    QString bundleIdentifier;
    std::optional<SparkleInstall::NamingTriple> naming;
};

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    static const QStringList valued{QStringLiteral("--bundle-id"), QStringLiteral("--installed-name"),
                                    QStringLiteral("--installed-version"), QStringLiteral("--offered-version")};
    Options options;
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (valued.contains(argument)) {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            values.insert(argument, arguments[++i]);
        } else if (!argument.startsWith(u"--") && options.file.isEmpty()) {
            options.file = argument;
        } else {
            return fail(unexpectedArgument(argument));
        }
    }
    if (options.file.isEmpty())
        return fail(missingArgument(QStringLiteral("FILE")));
    if (!values.contains(QStringLiteral("--bundle-id")))
        return fail(missingOption(QStringLiteral("--bundle-id ID")));
    options.bundleIdentifier = values.value(QStringLiteral("--bundle-id"));
    const bool named = values.contains(QStringLiteral("--installed-name"));
    const bool versioned = values.contains(QStringLiteral("--installed-version"));
    if (named != versioned || (values.contains(QStringLiteral("--offered-version")) && !named))
        return fail(
            missingOption(named ? QStringLiteral("--installed-version V") : QStringLiteral("--installed-name N")));
    if (named) {
        options.naming =
            SparkleInstall::NamingTriple{values.value(QStringLiteral("--installed-name")),
                                         values.value(QStringLiteral("--installed-version")), std::nullopt};
        if (values.contains(QStringLiteral("--offered-version")))
            options.naming->offeredVersion = values.value(QStringLiteral("--offered-version"));
    }
    return options;
}

QString caseName(InstallFailure::Case kind)
{
    static const std::array<const char *, 23> names{"unpackFailed",         "installFailed",
                                                    "teamMismatch",         "notWritable",
                                                    "httpStatus",           "appStillRunning",
                                                    "needsNewerMacOS",      "differentApp",
                                                    "renamedApp",           "packageInImage",
                                                    "packageFromOtherTeam", "newMajorApp",
                                                    "otherAppInDownload",   "download",
                                                    "sizeMismatch",         "badSignature",
                                                    "noBundleInArchive",    "installerPackage",
                                                    "missingSignature",     "unsigned",
                                                    "needsAppleSilicon",    "blockedByAppManagement",
                                                    "noDeveloperSignature"};
    return QString::fromLatin1(names[static_cast<size_t>(kind)]);
}

QJsonObject describe(ArchiveFormat::Case format, const Result<QString, SparkleInstall::StepError> &answer,
                     const Platform &platform)
{
    QJsonObject printed{{"format", rawValue(format)},
                        {"outcome", "failure"},
                        {"name", QJsonValue()},
                        {"failure", QJsonValue()},
                        {"text", QJsonValue()}};
    if (answer) {
        printed.insert("outcome", "app");
        printed.insert("name", QFileInfo(*answer).fileName());
    } else if (const auto *failure = std::get_if<InstallFailure>(&answer.error())) {
        if (failure->kind == InstallFailure::Case::packageInImage) {
            printed.insert("outcome", "package");
            printed.insert("name", QFileInfo(failure->package.toLocalFile()).fileName());
        } else {
            printed.insert("failure", caseName(failure->kind));
            printed.insert("text", failure->errorDescription(*platform.defaults, *platform.globalDefaults));
        }
    } else {
        printed.insert("text", std::get<FileError>(answer.error()).message());
    }
    return printed;
}

} // namespace

CommandOutcome inspectUnpack(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    if (!QFileInfo(options->file).isFile()) {
        err() << "quillmoss-inspect: cannot read " << options->file << '\n';
        return 1;
    }
    const Platform platform = Platform::createDefault();
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/quillmoss-XXXXXX"));
    if (!work.isValid()) {
        err() << "quillmoss-inspect: cannot make a temporary folder: " << work.errorString() << '\n';
        return 1;
    }
    const LibarchiveExtractor extractor;
    SevenZipDiskImageMounter mounter(platform.paths);
    const SparkleInstall::UnpackTools tools{platform.paths, extractor, mounter};

    std::optional<Result<QString, SparkleInstall::StepError>> answer;
    auto run = [&]() -> QCoro::Task<void> {
        answer.emplace(co_await SparkleInstall::unpack(tools, options->file, work.path(), options->bundleIdentifier,
                                                       options->naming, {}));
    };
    QCoro::waitFor(run());
    const QJsonObject printed = describe(ArchiveFormat::detect(options->file), *answer, platform);
    FileTree::removeItem(work.path());
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}
