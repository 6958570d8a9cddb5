#include "InspectMinisign.h"

#include "InspectInput.h"

#include "core/Result.h"
#include "platform/MinisignVerifier.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>
#include <QUrl>

#include <optional>

using namespace quillmoss;

const char inspectMinisignUsage[] =
    R"(  minisign verify --public-key FILE --signature FILE MESSAGE_FILE
      whether the signature of MESSAGE_FILE verifies by the key, as an update's download is
      checked: {"valid": true | false, "trustedComment": TEXT | null} (null when the signature
      cannot be read). The key and signature files are minisign's own or wrapped in base64 as
      feeds carry them. A version named in the trusted comment is not compared with anything.
)";

namespace {

// Larger key or signature files are read this far only: the verifier refuses them anyway.
constexpr qsizetype maxCarriedFileBytes = 64 * 1024;

struct Options {
    QString publicKey;
    QString signature;
    QString message;
};

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return fail(missingArgument(QStringLiteral("COMMAND")));
    if (arguments.first() != u"verify")
        return fail(WrongArguments{QStringLiteral("unknown minisign command %1").arg(arguments.first())});
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString *value = argument == u"--public-key"  ? &options.publicKey
                         : argument == u"--signature" ? &options.signature
                                                      : nullptr;
        if (value) {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            *value = arguments[++i];
        } else if (!argument.startsWith(u"--") && options.message.isEmpty()) {
            options.message = argument;
        } else {
            return fail(unexpectedArgument(argument));
        }
    }
    if (options.publicKey.isEmpty())
        return fail(missingOption(QStringLiteral("--public-key FILE")));
    if (options.signature.isEmpty())
        return fail(missingOption(QStringLiteral("--signature FILE")));
    if (options.message.isEmpty())
        return fail(missingArgument(QStringLiteral("MESSAGE_FILE")));
    return options;
}

// Feeds carry a key or signature file as one base64 text; minisign writes the file itself.
QString carriedText(const QByteArray &bytes)
{
    const QString trimmed = QString::fromLatin1(bytes.trimmed());
    if (MinisignVerifier::decodedLines(trimmed))
        return trimmed;
    return QString::fromLatin1(bytes.toBase64());
}

// The verifier insists that a version named in the trusted comment is the one expected; here
// none is expected, so the comment's own is passed back. Two versions still fail.
QString namedVersion(const std::optional<MinisignVerifier::Signature> &signature)
{
    if (!signature)
        return {};
    for (const QString &field : signature->comment.split(u'\t', Qt::SkipEmptyParts)) {
        if (field.startsWith(u"version:"))
            return field.sliced(8);
    }
    return {};
}

} // namespace

CommandOutcome inspectMinisign(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    const auto key = readInputFile(options->publicKey, maxCarriedFileBytes);
    const auto signatureFile = readInputFile(options->signature, maxCarriedFileBytes);
    // The message is read by the verifier itself, in blocks; here only whether it can be.
    if (!key || !signatureFile || !readInputFile(options->message, 0))
        return 1;

    const QString signatureText = carriedText(*signatureFile);
    const std::optional<MinisignVerifier::Signature> signature = MinisignVerifier::parseSignature(signatureText);
    const bool valid = MinisignVerifier::verify(QUrl::fromLocalFile(options->message), signatureText, carriedText(*key),
                                                namedVersion(signature), false);
    const QJsonObject answer{
        {QStringLiteral("valid"), valid},
        {QStringLiteral("trustedComment"), signature ? QJsonValue(signature->comment) : QJsonValue(QJsonValue::Null)},
    };
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    return 0;
}
