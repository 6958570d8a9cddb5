/*
 * Three subcommands make signing keys, seal files and check seals. inspectSeal takes off the
 * command word and passes the rest to newKey, sign or check. Each of these parses with
 * parseOptions, naming the options it knows, and has missingFrom test for the required ones before
 * it touches a key or a file. The trust-store folder links them: new-key puts a key there, sign
 * looks it up by name, and check can judge against the same folder. Malformed argument lists come
 * back as WrongArguments, while failed work prints a reason on stderr and returns 1.
 */
#include "InspectSeal.h"

#include "core/Result.h"
#include "platform/CodeRequirement.h"
#include "platform/StaticCode.h"
#include "platform/TrustStore.h"
#include "support/CodeSigner.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QTextStream>

#include <initializer_list>
#include <optional>

using namespace quillmoss;

// A tool for tests and the sample Mac: it keeps private keys in the trust-store folder
// (mode 0600), which a real signing set-up never would.
const char inspectSealUsage[] = R"(  seal new-key --trust-store DIR --anchor apple|developer [--team T] NAME
      a key pair in the trust store (private half: NAME.secret, 0600) that signs for team T
      only (without --team, for no team); prints the public key
  seal sign --trust-store DIR --key NAME --identifier ID [--team T] --signer TEXT [--notarized] PATH
  seal sign --ad-hoc --identifier ID PATH
      seal a bundle or a single file (e.g. a package)
  seal check [--trust-store DIR] [--requirement TEXT] PATH
      {"status": 0 | -67062 | other, "team", "signer", ...}; without --trust-store, the
      platform's trust store
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Keys in `values` and `switches` include the leading dashes, as typed. An empty `path` means none
// was given, which both parseOptions and missingFrom rely on.
struct Options {
    QHash<QString, QString> values;
    QSet<QString> switches;
    QString path;
};

// Flags before one path; "--" ends the flags so a path may start with "-".
Result<Options, WrongArguments> parseOptions(const QStringList &arguments, const QSet<QString> &valued,
                                             const QSet<QString> &switches)
{
    Options options;
    bool flagsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // The first "--" is swallowed; after it each argument can be nothing but the path, so `--
        // -x` gives the path "-x" and a second "--" would itself be the path.
        if (!flagsEnded && argument == u"--") {
            flagsEnded = true;
        } else if (!flagsEnded && valued.contains(argument)) {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            // The value is taken as it stands, even with a leading dash, and a repeated option
            // replaces the earlier value.
            options.values.insert(argument, arguments[++i]);
        } else if (!flagsEnded && switches.contains(argument)) {
            // A set, so a repeated switch counts once; sign relies on this when it counts the
            // switches.
            options.switches.insert(argument);
        } else if ((flagsEnded || !argument.startsWith(u'-')) && options.path.isEmpty()) {
            // A path does not end the flags: `PATH --team T` still reads the team. The emptiness
            // test allows one path, so in `a b` the b is reported as unexpected, as is an option
            // this command does not know.
            options.path = argument;
        } else {
            return fail(unexpectedArgument(argument));
        }
    }
    return options;
}

// Nothing when every option of `required` and the path were given; else the first one missing.
std::optional<WrongArguments> missingFrom(const Options &options, std::initializer_list<const char *> required,
                                          const char *path)
{
    for (const char *option : required) {
        const QString text = QString::fromLatin1(option);
        // Each entry carries its placeholder for the message; the part before the first space is
        // the key. "--key NAME" is looked up as "--key" and reported whole. Presence is what
        // counts, so an empty value passes.
        if (!options.values.contains(text.section(u' ', 0, 0)))
            return missingOption(text);
    }
    if (options.path.isEmpty())
        return missingArgument(QString::fromLatin1(path));
    return std::nullopt;
}

CommandOutcome newKey(const QStringList &arguments)
{
    const auto options = parseOptions(arguments, {"--trust-store", "--anchor", "--team"}, {});
    if (!options)
        return options.error();
    if (auto wrong = missingFrom(*options, {"--trust-store DIR", "--anchor apple|developer"}, "NAME"))
        return *wrong;
    const QString anchorText = options->values.value("--anchor");
    const auto anchor = sealAnchorFromRawValue(anchorText);
    // The parser also knows the ad-hoc anchor, but an ad-hoc seal is made without a key, so a key
    // for it is refused like an unknown word.
    if (!anchor || *anchor == SealAnchor::adHoc) {
        err() << "quillmoss-inspect: the anchor is apple or developer, not " << anchorText << '\n';
        return 1;
    }
    // A missing --team stays an empty optional, distinct from a team given as an empty string.
    const auto team =
        options->values.contains("--team") ? std::optional(options->values.value("--team")) : std::nullopt;
    // For this command the positional argument is the key's name, not a file to seal.
    const auto entry = TrustStore(options->values.value("--trust-store")).createKey(options->path, *anchor, team);
    if (!entry) {
        err() << "quillmoss-inspect: " << entry.error() << '\n';
        return 1;
    }
    QTextStream(stdout) << entry->publicKey.toBase64() << '\n';
    return 0;
}

CommandOutcome sign(const QStringList &arguments)
{
    const auto options = parseOptions(arguments, {"--trust-store", "--key", "--identifier", "--team", "--signer"},
                                      {"--notarized", "--ad-hoc"});
    if (!options)
        return options.error();
    const QString identifier = options->values.value("--identifier");
    // A placeholder failure: the branches below either overwrite it or return, so its empty text
    // is never printed.
    Result<void, QString> result = fail(QString());
    if (options->switches.contains("--ad-hoc")) {
        // Counts the valued options apart from --identifier. `--ad-hoc --identifier a --key k`
        // leaves 2 - 1 = 1 and is refused, so that a key or team is not silently ignored. A switch
        // count other than 1 means --notarized was given too.
        const qsizetype others = options->values.size() - (options->values.contains("--identifier") ? 1 : 0);
        if (others > 0 || options->switches.size() != 1)
            return WrongArguments{QStringLiteral("--ad-hoc takes --identifier and a path only")};
        if (auto wrong = missingFrom(*options, {"--identifier ID"}, "PATH"))
            return *wrong;
        result = CodeSigner::signAdHoc(options->path, identifier);
    } else {
        if (auto wrong =
                missingFrom(*options, {"--trust-store DIR", "--key NAME", "--identifier ID", "--signer TEXT"}, "PATH"))
            return *wrong;
        CodeSigner::Identity identity;
        identity.identifier = identifier;
        // Without --team the field keeps its default, which is not the same as assigning the empty
        // string that value() would return.
        if (options->values.contains("--team"))
            identity.teamIdentifier = options->values.value("--team");
        identity.signer = options->values.value("--signer");
        identity.notarized = options->switches.contains("--notarized");
        result = CodeSigner::sign(options->path, identity, TrustStore(options->values.value("--trust-store")),
                                  options->values.value("--key"));
    }
    if (!result) {
        err() << "quillmoss-inspect: " << result.error() << '\n';
        return 1;
    }
    return 0;
}

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

CommandOutcome check(const QStringList &arguments)
{
    const auto options = parseOptions(arguments, {"--trust-store", "--requirement"}, {});
    if (!options)
        return options.error();
    if (auto wrong = missingFrom(*options, {}, "PATH"))
        return *wrong;
    // Naming a folder judges the seal by that folder's keys instead of the platform's.
    const TrustStore store = options->values.contains("--trust-store")
                                 ? TrustStore(options->values.value("--trust-store"))
                                 : TrustStore::system();
    const auto code = StaticCode::create(options->path, store);
    if (!code) {
        err() << "quillmoss-inspect: " << options->path << ": no such bundle or file\n";
        return 1;
    }
    std::optional<CodeRequirement> requirement;
    if (options->values.contains("--requirement")) {
        // A requirement that does not parse does not stop the command; the seal is still checked,
        // and the status is corrected below.
        requirement = CodeRequirement::parse(options->values.value("--requirement"));
        if (!requirement)
            err() << "quillmoss-inspect: the requirement is not understood, so it is not met\n";
    }
    // Null checks the seal without a requirement, which is also what happens when the text could
    // not be parsed.
    CodeSignStatus status =
        code->checkValidity(CodeSignFlags::checkAllArchitectures, requirement ? &*requirement : nullptr);
    // An unparsed requirement must not pass as met, so a valid seal is turned into
    // requirementFailed. Another status stays, because it already reports a failure of the seal
    // itself.
    if (options->values.contains("--requirement") && !requirement && status == CodeSignStatus::valid)
        status = CodeSignStatus::requirementFailed;

    QJsonObject answer{{"status", statusCode(status)}};
    const auto information = code->copySigningInformation();
    // A default QJsonValue is null, so without signing information these keys are still printed,
    // each with null.
    answer.insert("identifier", information ? QJsonValue(information->identifier) : QJsonValue());
    answer.insert("team", optionalText(information ? information->teamIdentifier : std::nullopt));
    // The list may be empty even when there is signing information, so it is tested before first()
    // is called.
    answer.insert("signer", optionalText(information && !information->certificates.isEmpty()
                                             ? std::optional(information->certificates.first())
                                             : std::nullopt));
    answer.insert("anchor", information ? QJsonValue(rawValue(information->anchor)) : QJsonValue());
    answer.insert("notarized", information ? QJsonValue(information->notarized) : QJsonValue());
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    // The exit code says that the check ran; whether the seal holds is told by "status" alone.
    return 0;
}

} // namespace

CommandOutcome inspectSeal(const QStringList &arguments)
{
    // Tested before first(), which must not be called on an empty list.
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == u"new-key")
        return newKey(rest);
    if (command == u"sign")
        return sign(rest);
    if (command == u"check")
        return check(rest);
    return WrongArguments{QStringLiteral("unknown seal command %1").arg(command)};
}
