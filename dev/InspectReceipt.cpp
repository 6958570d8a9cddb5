/*
 * Asks ReceiptCheck whether a receipt file is acceptable for one bundle ID under a given root
 * certificate, and prints the verdict with the signer's chain as JSON. readOptions turns the
 * arguments into Options or into a WrongArguments that goes back to the caller before a file is
 * opened. Both files are then read up to a size cap, and both must open before the check runs. A
 * refused receipt still exits 0: the JSON carries the answer, while 1 means a file could not be
 * read.
 */
#include "InspectReceipt.h"

#include "core/Result.h"
#include "helper/ReceiptCheck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectReceiptUsage[] =
    R"(  receipt FILE --bundle-id ID --root CERT
      whether the privileged helper accepts FILE as the App Store receipt of the app ID, with
      CERT (PEM) as the receipt root: {"acceptable": true | false, "chain": the common names of
      the signer's certificate chain, leaf first, as far as it could be built}.
)";

namespace {

struct Options {
    QString file;
    QString bundleID;
    QString root;
};

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    std::optional<QString> bundleID;
    std::optional<QString> root;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Null means the argument is neither option. Otherwise the pointer names the variable to
        // fill, so both options share the missing-value check below, and a repeated option keeps
        // its last value.
        std::optional<QString> *value = argument == u"--bundle-id" ? &bundleID
                                        : argument == u"--root"    ? &root
                                                                   : nullptr;
        if (value) {
            // The next argument is taken as it stands, even when it starts with "--": in `--root
            // --bundle-id x` the root becomes "--bundle-id" and x counts as FILE.
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            *value = arguments[++i];
        } else if (argument.startsWith(u"--")) {
            return fail(unexpectedArgument(argument));
        } else {
            positionals.append(argument);
        }
    }
    // This must pass before positionals[0] is used below.
    if (auto wrong = checkPositionals(positionals, u"FILE"))
        return fail(*wrong);
    if (!bundleID)
        return fail(missingOption(QStringLiteral("--bundle-id ID")));
    if (!root)
        return fail(missingOption(QStringLiteral("--root CERT")));
    return Options{positionals[0], *bundleID, *root};
}

// At most `limit` bytes of the file; nothing when it cannot be opened.
std::optional<QByteArray> readAtMost(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(limit);
}

} // namespace

CommandOutcome inspectReceipt(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    // One byte past the limit is enough to be refused for size.
    const auto data = readAtMost(options->file, ReceiptCheck::maxBytes + 1);
    // A root file above 1 MiB is cut there, not refused at this point.
    const auto root = readAtMost(options->root, 1024 * 1024);
    // The receipt comes first, so when neither file opens, the message names the receipt. Past
    // this loop both optionals hold data and can be dereferenced.
    for (const auto &[read, path] : {std::pair{data.has_value(), options->file}, {root.has_value(), options->root}}) {
        if (!read) {
            QTextStream(stderr) << "quillmoss-inspect: cannot read " << path << '\n';
            return 1;
        }
    }
    const ReceiptVerdict verdict = ReceiptCheck(*root).check(*data, options->bundleID);
    const QJsonObject printed{
        {QStringLiteral("acceptable"), verdict.acceptable},
        {QStringLiteral("chain"), QJsonArray::fromStringList(verdict.chain)},
    };
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}
