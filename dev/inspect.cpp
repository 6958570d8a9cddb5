/*
 * Runs one developer command per process and turns its outcome into an exit status. main() matches
 * the first argument against the names in a table and hands the remaining arguments to that row's
 * function, which answers with either a status or a description of wrong arguments. Rows that need
 * a GUI application are looked up in the raw argv first, because their preparation has to run
 * before any application object exists. The plist command is implemented here, while the other
 * rows point to functions declared in the included headers.
 */
#include "InspectAppcast.h"
#include "InspectArguments.h"
#include "InspectAutoRules.h"
#include "InspectBackups.h"
#include "InspectCasks.h"
#include "InspectCheck.h"
#include "InspectData.h"
#include "InspectDefaults.h"
#include "InspectDetail.h"
#include "InspectElectron.h"
#include "InspectGallery.h"
#include "InspectGitHub.h"
#include "InspectHelperPath.h"
#include "InspectHistoryRows.h"
#include "InspectInstall.h"
#include "InspectMinisign.h"
#include "InspectModelScan.h"
#include "InspectMoveFile.h"
#include "InspectMoveImport.h"
#include "InspectMoveMacUpdater.h"
#include "InspectPeek.h"
#include "InspectReceipt.h"
#include "InspectReleaseNotes.h"
#include "InspectReportPayload.h"
#include "InspectScan.h"
#include "InspectSeal.h"
#include "InspectStoreToolOutput.h"
#include "InspectStrings.h"
#include "InspectTauri.h"
#include "InspectToolOutput.h"
#include "InspectTools.h"
#include "InspectUnpack.h"
#include "InspectUpdateResult.h"
#include "InspectVersion.h"
#include "core/TemporaryFolder.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <memory>
#include <variant>

// Developer inspector: runs the program's readers on files and folders and prints JSON.
// Each subcommand is one row of the table before main(); add a row to add one.

using namespace quillmoss;

namespace {

// One stream serves the whole process. It buffers, so its text is written out at the latest when
// the static is destroyed on a normal exit.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The stream is local, so everything is flushed to stdout on return. Indented JSON already ends
// with a newline, so only the scalar branch adds its own. For a scalar, true becomes the bytes
// [true], and dropping the last and then the first byte leaves true.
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

// The list of kinds documents what toJson() below produces, so a change to one needs the same
// change in the other.
const char plistUsage[] = R"(  plist FILE
      an XML or binary property list as JSON, its kinds written as:
        property list   JSON
        string          string
        boolean         true / false
        integer         number; above 2^63-1: {"$integer": "18446744073709551615"}
        real            number (a whole real prints as 1); NaN, infinities: {"$real": "nan"}
        date            {"$date": "2024-02-29T12:34:56.250Z"}   (ISO-8601, UTC)
        data            {"$data": "AAEC/w=="}                   (base64)
        array           array
        dictionary      object
)";

// Recurses through arrays and dictionaries. Each case dereferences its accessor unchecked, relying
// on kind() to name the accessor that holds a value; only integers have two to choose from.
QJsonValue toJson(const PropertyValue &value)
{
    switch (value.kind()) {
    case PropertyValue::Kind::String:
        return *value.asString();
    case PropertyValue::Kind::Boolean:
        return *value.asBoolean();
    case PropertyValue::Kind::Integer:
        // Integers that fit a signed 64-bit number stay JSON numbers. 18446744073709551615 is
        // 2^64-1 and does not fit, so it is read as unsigned and printed as tagged text, which
        // keeps every digit.
        if (const auto integer = value.asInteger())
            return qint64(*integer);
        return tagged("$integer", QString::number(*value.asUnsignedInteger()));
    case PropertyValue::Kind::Real: {
        const double real = *value.asReal();
        // JSON has no way to write NaN or an infinity, so those become tagged text such as nan or
        // inf.
        return std::isfinite(real) ? QJsonValue(real) : tagged("$real", QString::number(real));
    }
    case PropertyValue::Kind::Date:
        return tagged("$date", value.asDate()->toString(Qt::ISODateWithMs));
    case PropertyValue::Kind::Data:
        return tagged("$data", QString::fromLatin1(value.asData()->toBase64()));
    case PropertyValue::Kind::Array: {
        QJsonArray array;
        // Held in a named const local so that the loop runs over something that outlives the
        // accessor's return value and does not detach a shared container.
        const auto items = *value.asArray();
        for (const PropertyValue &item : items)
            array.append(toJson(item));
        return array;
    }
    case PropertyValue::Kind::Dictionary: {
        // QJsonObject keeps its keys sorted, so the output order does not show the order of the
        // entries in the file.
        QJsonObject object;
        const auto dictionary = *value.asDictionary();
        for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
            object.insert(entry.key(), toJson(entry.value()));
        return object;
    }
    }
    // Not reached for the kinds listed above; a value outside them would print as null. Leaving
    // out a default case lets the compiler warn when a new kind is added.
    return {};
}

// A file that cannot be opened or parsed gives status 1. Wrong arguments are returned rather than
// printed, so that main() can add the usage text.
CommandOutcome plist(const QStringList &arguments)
{
    if (auto wrong = checkPositionals(arguments, u"FILE"))
        return *wrong;
    // Taking the first argument relies on checkPositionals() having accepted the list just above.
    const QString &path = arguments.first();
    QFile file(path);
    // Opened only to learn whether it can be read, since QFile can name the reason and the empty
    // result of readFile() cannot. The file is closed again before readFile() opens it by its
    // path.
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "quillmoss-inspect: cannot read " << path << ": " << file.errorString() << '\n';
        return 1;
    }
    file.close();
    const auto value = PropertyList::readFile(path);
    if (!value) {
        // An empty result does not say whether the content was malformed or too large, so the
        // message mentions both the formats and the size limit.
        err() << "quillmoss-inspect: " << path << " is not a property list (XML or binary, at most "
              << PropertyList::maxInputBytes / (1024 * 1024) << " MiB)\n";
        return 1;
    }
    print(toJson(*value));
    return 0;
}

// One row of the table. Rows that leave out the last field get a null prepareGui, which main()
// takes to mean that a plain QCoreApplication is enough.
struct Subcommand {
    const char *name;
    // Its synopsis lines at two spaces, what they do at six below each.
    const char *usage;
    // Receives the arguments after the command name. An int becomes the exit status of the
    // process; WrongArguments makes main() print the problem with this row's usage and exit with
    // 2.
    CommandOutcome (*run)(const QStringList &arguments);
    // A command that draws views: run before the GUI application it needs is made.
    void (*prepareGui)(const QStringList &arguments) = nullptr;
};

// The order here is the order of the help text, and the first row with a matching name wins. A
// name listed twice therefore runs, prepares and reports wrong arguments through its first row
// alone.
const Subcommand subcommands[] = {
    {"plist", plistUsage, plist},
    {"strings", inspectStringsUsage, inspectStrings},
    {"appcast", inspectAppcastUsage, inspectAppcast},
    {"version", inspectVersionUsage, inspectVersion},
    {"seal", inspectSealUsage, inspectSeal},
    {"minisign", inspectMinisignUsage, inspectMinisign},
    {"electron", inspectElectronUsage, inspectElectron},
    {"tauri", inspectTauriUsage, inspectTauri},
    {"tauri-file", inspectTauriFileUsage, inspectTauriFile},
    {"github-feed", inspectGitHubFeedUsage, inspectGitHubFeed},
    {"github-assets", inspectGitHubAssetsUsage, inspectGitHubAssets},
    {"scan", inspectScanUsage, inspectScan},
    {"sample-mac", inspectSampleMacUsage, inspectSampleMac},
    {"casks", inspectCasksUsage, inspectCasks},
    {"check", inspectCheckUsage, inspectCheck},
    {"install", inspectInstallUsage, inspectInstall},
    {"tool-output", inspectToolOutputUsage, inspectToolOutput},
    {"tools", inspectToolsUsage, inspectTools},
    {"backups", inspectBackupsUsage, inspectBackups},
    {"model-scan", inspectModelScanUsage, inspectModelScan},
    {"unpack", inspectUnpackUsage, inspectUnpack},
    {"peek", inspectPeekUsage, inspectPeek},
    {"ui-gallery", inspectGalleryUsage, inspectGallery, prepareGallery},
    {"data", inspectDataUsage, inspectData},
    {"defaults", inspectDefaultsUsage, inspectDefaults},
    {"helper-path", inspectHelperPathUsage, inspectHelperPath},
    {"receipt", inspectReceiptUsage, inspectReceipt},
    {"store-tool-output", inspectStoreToolOutputUsage, inspectStoreToolOutput},
    {"update-result-event", inspectUpdateResultEventUsage, inspectUpdateResultEvent},
    {"move-file", inspectMoveFileUsage, inspectMoveFile, prepareMoveFile},
    // Listed for its usage only: the entry above runs it.
    {"move-file", inspectMoveImportUsage, inspectMoveFile},
    {"macupdater-plan", inspectMacUpdaterPlanUsage, inspectMacUpdaterPlan},
    {"auto-rules", inspectAutoRulesUsage, inspectAutoRules},
    {"release-notes", inspectReleaseNotesUsage, inspectReleaseNotes, prepareReleaseNotes},
    {"history-rows", inspectHistoryRowsUsage, inspectHistoryRows},
    {"detail", inspectDetailUsage, inspectDetail},
    {"report-payload", inspectReportPayloadUsage, inspectReportPayload, prepareReportPayload},
};

// The stream is a parameter because requested help goes to stdout with status 0, while a missing
// command prints the same text to stderr with status 2.
void printHelp(QTextStream &out)
{
    out << "usage: quillmoss-inspect COMMAND [ARGUMENTS]\n"
           "       quillmoss-inspect help | --help | -h\n\n"
           "Runs the program's readers on files, folders and addresses and prints what they make of\n"
           "them as JSON.\n\ncommands:\n";
    for (const Subcommand &command : subcommands)
        out << command.usage;
}

// Status 2 marks a wrongly written command line, apart from the 1 that plist gives for a file it
// cannot read.
int wrongArguments(const Subcommand &command, const WrongArguments &wrong)
{
    err() << "quillmoss-inspect " << command.name << ": " << wrong.problem << '\n' << "usage:\n" << command.usage;
    return 2;
}

// Works on the raw argv because it runs before there is a QCoreApplication to ask for arguments.
// Null means no command or an unknown one; main() reports either later.
const Subcommand *findCommand(int argc, char **argv)
{
    if (argc < 2)
        return nullptr;
    for (const Subcommand &command : subcommands) {
        if (qstrcmp(argv[1], command.name) == 0)
            return &command;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    settleTemporaryFolder();
    const Subcommand *gui = findCommand(argc, argv);
    // From here on a non-null pointer means that the command has a preparation step and needs the
    // GUI application.
    if (gui && !gui->prepareGui)
        gui = nullptr;
    // Held through the base class so that either kind of application lives until main() returns,
    // whichever branch made it.
    std::unique_ptr<QCoreApplication> app;
    if (gui) {
        // Collected by hand, as QCoreApplication::arguments() needs an application object.
        // Starting at index 2 skips the program and the command name, so prepareGui gets the same
        // kind of list as run.
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        gui->prepareGui(arguments);
        // Qt picks its platform plugin while this object is constructed, so a preparation step
        // that influences the choice must already have run.
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The inspector says itself, in one line, why it could not read something; the program's
    // own diagnostics stay quiet unless QT_LOGGING_RULES asks for them.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("com.tidalsparrow.quillmoss.*.info=false\n"
                                                        "com.tidalsparrow.quillmoss.*.warning=false\n"
                                                        "com.tidalsparrow.quillmoss.*.critical=false"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(err());
        return 2;
    }
    const QString &name = args.first();
    if (name == u"help" || name == u"--help" || name == u"-h") {
        QTextStream out(stdout);
        printHelp(out);
        return 0;
    }
    for (const Subcommand &command : subcommands) {
        if (name != QLatin1String(command.name))
            continue;
        // For the command line "plist Info.plist", args holds both words and the command receives
        // just Info.plist.
        const CommandOutcome outcome = command.run(args.mid(1));
        if (const auto *wrong = std::get_if<WrongArguments>(&outcome))
            return wrongArguments(command, *wrong);
        // With wrong arguments ruled out, the outcome has to hold an int; std::get would throw for
        // another alternative added to CommandOutcome.
        return std::get<int>(outcome);
    }
    err() << "quillmoss-inspect: unknown command: " << name << " (quillmoss-inspect help lists the commands)\n";
    return 2;
}
