#include "InspectSeal.h"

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

#include <optional>

using namespace quillmoss;

// A tool for tests and the sample Mac: it keeps private keys in the trust-store folder
// (mode 0600), which a real signing set-up never would.
const char inspectSealUsage[] = R"(      seal new-key --trust-store DIR --anchor apple|developer NAME
                                                 a key pair in the trust store (private half: NAME.secret, 0600)
      seal sign --trust-store DIR --key NAME --identifier ID [--team T] --signer TEXT [--notarized] PATH
      seal sign --ad-hoc --identifier ID PATH    seal a bundle or a single file (e.g. a package)
      seal check [--trust-store DIR] [--requirement TEXT] PATH
                                                 {"status": 0 | -67062 | other, "team", "signer", ...};
                                                 without --trust-store, the platform's trust store
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct Options {
    QHash<QString, QString> values;
    QSet<QString> switches;
    QString path;
};

// Flags before one path; "--" ends the flags so a path may start with "-".
std::optional<Options> parseOptions(const QStringList &arguments, const QSet<QString> &valued,
                                    const QSet<QString> &switches)
{
    Options options;
    bool flagsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!flagsEnded && argument == u"--") {
            flagsEnded = true;
        } else if (!flagsEnded && valued.contains(argument) && i + 1 < arguments.size()) {
            options.values.insert(argument, arguments[++i]);
        } else if (!flagsEnded && switches.contains(argument)) {
            options.switches.insert(argument);
        } else if ((flagsEnded || !argument.startsWith(u'-')) && options.path.isEmpty()) {
            options.path = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.path.isEmpty())
        return std::nullopt;
    return options;
}

int newKey(const QStringList &arguments)
{
    const auto options = parseOptions(arguments, {"--trust-store", "--anchor"}, {});
    if (!options || !options->values.contains("--trust-store") || !options->values.contains("--anchor"))
        return -1;
    const QString anchorText = options->values.value("--anchor");
    const auto anchor = sealAnchorFromRawValue(anchorText);
    if (!anchor || *anchor == SealAnchor::adHoc) {
        err() << "quillmoss-inspect: the anchor is apple or developer, not " << anchorText << '\n';
        return 1;
    }
    const auto entry = TrustStore(options->values.value("--trust-store")).createKey(options->path, *anchor);
    if (!entry) {
        err() << "quillmoss-inspect: " << entry.error() << '\n';
        return 1;
    }
    QTextStream(stdout) << entry->publicKey.toBase64() << '\n';
    return 0;
}

int sign(const QStringList &arguments)
{
    const auto options = parseOptions(arguments, {"--trust-store", "--key", "--identifier", "--team", "--signer"},
                                      {"--notarized", "--ad-hoc"});
    if (!options || !options->values.contains("--identifier"))
        return -1;
    const QString identifier = options->values.value("--identifier");
    Result<void, QString> result = fail(QString());
    if (options->switches.contains("--ad-hoc")) {
        if (options->values.size() != 1 || options->switches.size() != 1)
            return -1;
        result = CodeSigner::signAdHoc(options->path, identifier);
    } else {
        for (const char *required : {"--trust-store", "--key", "--signer"}) {
            if (!options->values.contains(QString::fromLatin1(required)))
                return -1;
        }
        CodeSigner::Identity identity;
        identity.identifier = identifier;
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

int check(const QStringList &arguments)
{
    const auto options = parseOptions(arguments, {"--trust-store", "--requirement"}, {});
    if (!options)
        return -1;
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
        requirement = CodeRequirement::parse(options->values.value("--requirement"));
        if (!requirement)
            err() << "quillmoss-inspect: the requirement is not understood, so it is not met\n";
    }
    CodeSignStatus status =
        code->checkValidity(CodeSignFlags::checkAllArchitectures, requirement ? &*requirement : nullptr);
    if (options->values.contains("--requirement") && !requirement && status == CodeSignStatus::valid)
        status = CodeSignStatus::requirementFailed;

    QJsonObject answer{{"status", statusCode(status)}};
    const auto information = code->copySigningInformation();
    answer.insert("identifier", information ? QJsonValue(information->identifier) : QJsonValue());
    answer.insert("team", optionalText(information ? information->teamIdentifier : std::nullopt));
    answer.insert("signer", optionalText(information && !information->certificates.isEmpty()
                                             ? std::optional(information->certificates.first())
                                             : std::nullopt));
    answer.insert("anchor", information ? QJsonValue(rawValue(information->anchor)) : QJsonValue());
    answer.insert("notarized", information ? QJsonValue(information->notarized) : QJsonValue());
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

int inspectSeal(const QStringList &arguments)
{
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (command == u"new-key")
        return newKey(rest);
    if (command == u"sign")
        return sign(rest);
    if (command == u"check")
        return check(rest);
    return -1;
}
