#include "catalogs/LocalBrewScanner.h"

#include "catalogs/BrewJson.h"
#include "catalogs/CatalogsLog.h"
#include "catalogs/LocalBrewRunner.h"
#include "core/Async.h"
#include "core/Utf8Text.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace quillmoss::LocalBrewScanner {

namespace {

// At most this many per-cask queries at once: each is a whole brew process.
constexpr std::size_t perTokenWidth = 4;

std::optional<OutdatedCask> decodeOutdatedCask(JsonDecoder &in)
{
    const std::optional<QString> name = lenientMember(in, u"name", jsonRead::text);
    const std::optional<QString> current = lenientMember(in, u"current_version", jsonRead::text);
    const std::optional<QStringList> installed =
        lenientMember(in, u"installed_versions", jsonRead::array(jsonRead::text));
    if (!name || !current || !installed || installed->isEmpty())
        return std::nullopt;
    return OutdatedCask{*name, installed->first(), *current};
}

std::optional<InstalledCask> decodeInstalledCask(JsonDecoder &in)
{
    return InstalledCask::parse(in.object());
}

// The tokens of `brew list`, in its order. Tokens that would read as options are dropped
// here, before they can reach an argument list.
std::optional<QStringList> listedTokens(const QByteArray &output)
{
    std::optional<QString> text = utf8Text(output);
    if (!text) {
        qCWarning(lcHomebrew) << "brew list printed text that is not UTF-8";
        return std::nullopt;
    }
    text->replace(u'\r', u'\n');
    QStringList tokens;
    for (const QStringView piece : QStringView(*text).split(u'\n', Qt::SkipEmptyParts)) {
        const QString token = piece.trimmed().toString();
        if (isAcceptableToken(token))
            tokens.append(token);
    }
    return tokens;
}

OutdatedCasks readOutdated(const QByteArray &output)
{
    const std::optional<QList<std::optional<OutdatedCask>>> casks = decodeCasks(output, decodeOutdatedCask);
    if (!casks) {
        qCWarning(lcHomebrew) << "brew outdated printed no list of casks";
        return {};
    }
    OutdatedCasks result;
    for (const std::optional<OutdatedCask> &cask : *casks) {
        if (cask)
            result.insert(cask->token.toLower(), *cask);
    }
    return result;
}

std::optional<QList<InstalledCask>> readCaskInfo(const QByteArray &output)
{
    const std::optional<QList<std::optional<InstalledCask>>> casks = decodeCasks(output, decodeInstalledCask);
    if (!casks) {
        qCWarning(lcHomebrew) << "brew info printed no list of casks";
        return std::nullopt;
    }
    QList<InstalledCask> result;
    for (const std::optional<InstalledCask> &cask : *casks) {
        if (cask)
            result.append(*cask);
    }
    return result;
}

QCoro::Task<void> appendCaskInfo(QString brewPath, QString token, CancelToken cancel,
                                 std::shared_ptr<QList<InstalledCask>> entries)
{
    // Named first (see core/Async.h).
    QStringList tokens;
    tokens.append(std::move(token));
    std::optional<QList<InstalledCask>> casks =
        co_await caskInfo(std::move(brewPath), std::move(tokens), std::move(cancel));
    if (casks)
        entries->append(std::move(*casks));
}

} // namespace

std::optional<QString> brewPath(const SystemPaths &paths)
{
    const QString path = paths.toolPath(Tool::Brew);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isExecutable())
        return std::nullopt;
    return path;
}

QCoro::Task<OutdatedCasks> outdatedCasks(QString brewPath, CancelToken cancel)
{
    std::optional<BrewOutput> output =
        co_await run(std::move(brewPath), outdatedArguments, outdatedTimeout, std::move(cancel));
    if (!output || output->status != 0)
        co_return OutdatedCasks{};
    // brew's JSON runs to megabytes on a Mac with many casks; read on the main thread it
    // would stall the scan's other requests for as long.
    auto read = [bytes = std::move(output->standardOutput)] { return readOutdated(bytes); };
    co_return co_await runOffMain(std::move(read));
}

QCoro::Task<std::optional<QList<InstalledCask>>> caskInfo(QString brewPath, QStringList tokens, CancelToken cancel)
{
    for (const QString &token : tokens) {
        if (!isAcceptableToken(token))
            co_return std::nullopt;
    }
    QStringList arguments = infoArguments + tokens;
    std::optional<BrewOutput> output =
        co_await run(std::move(brewPath), std::move(arguments), infoTimeout, std::move(cancel));
    if (!output || output->status != 0)
        co_return std::nullopt;
    // As large as the outdated list, and for every installed cask: read off the main thread.
    auto read = [bytes = std::move(output->standardOutput)] { return readCaskInfo(bytes); };
    co_return co_await runOffMain(std::move(read));
}

QCoro::Task<InstalledCasks> installedCasks(QString brewPath, CancelToken cancel)
{
    const std::optional<BrewOutput> output = co_await run(brewPath, listArguments, listTimeout, cancel);
    if (!output || output->status != 0)
        co_return InstalledCasks{};
    const std::optional<QStringList> tokens = listedTokens(output->standardOutput);
    if (!tokens)
        co_return InstalledCasks{};
    if (tokens->isEmpty())
        co_return InstalledCasks{{}, true};

    if (std::optional<QList<InstalledCask>> all = co_await caskInfo(brewPath, *tokens, cancel))
        co_return InstalledCasks{std::move(*all), true};

    // One cask brew cannot describe fails the whole query; asked one by one, the others
    // still answer. Casks are kept in the order their queries end.
    auto entries = std::make_shared<QList<InstalledCask>>();
    auto query = [brewPath, cancel, entries](QString token) {
        return appendCaskInfo(brewPath, std::move(token), cancel, entries);
    };
    co_await boundedForEach(std::vector<QString>(tokens->cbegin(), tokens->cend()), perTokenWidth, query);
    co_return InstalledCasks{std::move(*entries), true};
}

} // namespace quillmoss::LocalBrewScanner
