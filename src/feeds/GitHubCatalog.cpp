#include "feeds/GitHubCatalog.h"

#include "core/Regex.h"
#include "core/TextCase.h"
#include "core/Utf8Text.h"
#include "feeds/FeedsLog.h"
#include "platform/RegularFile.h"
#include "records/InstalledApp.h"

#include <QChar>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

namespace quillmoss::GitHubCatalog {

namespace {

// Bundle files are small; anything larger is not what we look for and is passed over.
constexpr qsizetype maxBundleFileBytes = 1024 * 1024;

std::optional<QByteArray> readBundleFile(const QString &bundlePath, const QString &relativePath)
{
    const QString path = bundlePath + u'/' + relativePath;
    auto bytes = readRegularFilePrefix(path, maxBundleFileBytes + 1);
    if (!bytes)
        return std::nullopt;
    if (bytes->size() > maxBundleFileBytes) {
        qCWarning(lcFeeds).noquote() << "passed over" << path << ": larger than" << maxBundleFileBytes << "bytes";
        return std::nullopt;
    }
    return bytes;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString trimmedOf(QStringView text, bool (*drop)(QChar))
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text[begin]))
        ++begin;
    while (end > begin && drop(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isSpaceOrQuote(QChar c)
{
    return c.isSpace() || isLineBreak(c) || c == u'"' || c == u'\'';
}

// Punctuation is judged per code point so a surrogate pair is never split.
QString trimmedOfPunctuation(QStringView text)
{
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && QChar::isPunct(scalars[begin]))
        ++begin;
    while (end > begin && QChar::isPunct(scalars[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()) + begin, end - begin);
}

// The owner and repo lines of an updater file: later lines overwrite earlier ones.
std::optional<Repository> updaterFileRepository(QStringView text)
{
    QString owner;
    QString repo;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        const QString line = trimmedOf(text.sliced(start, end - start), isSpaceOrTab);
        if (line.startsWith(u"owner:"))
            owner = trimmedOf(QStringView(line).sliced(6), isSpaceOrQuote);
        else if (line.startsWith(u"repo:"))
            repo = trimmedOf(QStringView(line).sliced(5), isSpaceOrQuote);
        start = end + 1;
    }
    if (isValidName(owner) && isValidName(repo))
        return Repository{owner, repo};
    return std::nullopt;
}

std::optional<QJsonObject> jsonObject(const QString &bundlePath, const QString &relativePath)
{
    const std::optional<QByteArray> bytes = readBundleFile(bundlePath, relativePath);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject()) {
        qCWarning(lcFeeds).noquote() << "passed over" << bundlePath + u'/' + relativePath << ": not a JSON object";
        return std::nullopt;
    }
    return document.object();
}

} // namespace

QUrl defaultOrigin()
{
    return QUrl(QStringLiteral("https://github.com"));
}

bool isValidName(QStringView name)
{
    static const QRegularExpression plain = compileRegex(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return name != u"." && name != u".." && plain.match(name.toString()).hasMatch();
}

bool isPrereleaseName(QStringView text)
{
    const QString lower = lowercased(text);
    static const char16_t *const words[] = {u"-pre", u"pre.", u"preview", u"alpha", u"beta",
                                            u"-rc",  u"rc.",  u"nightly", u"canary"};
    for (const char16_t *word : words) {
        if (lower.contains(QStringView(word)))
            return true;
    }
    static const QRegularExpression dev = compileRegex(QStringLiteral("(^|[^a-z])dev([^a-z]|$)"));
    static const QRegularExpression letterBuild = compileRegex(QStringLiteral("\\d(a|b)\\d+$"));
    return dev.match(lower).hasMatch() || letterBuild.match(lower).hasMatch();
}

QString matchKey(QStringView text)
{
    QString key;
    for (const uint scalar : lowercased(text).toUcs4()) {
        if (QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar))
            key += QStringView(QChar::fromUcs4(scalar));
    }
    return key;
}

std::optional<Repository> parseRepository(QStringView text)
{
    static constexpr QStringView host = u"github.com/";
    const qsizetype at = text.indexOf(host);
    if (at < 0)
        return std::nullopt;
    static const QRegularExpression separators = compileRegex(QStringLiteral("[/ \\t\\n\\r\"'<>]"));
    const QStringList pieces = text.sliced(at + host.size()).toString().split(separators, Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    const QString owner = trimmedOfPunctuation(pieces[0]);
    QString repo = trimmedOfPunctuation(pieces[1]);
    if (repo.endsWith(u".git"))
        repo.chop(4);
    if (!isValidName(owner) || !isValidName(repo))
        return std::nullopt;
    return Repository{owner, repo};
}

std::optional<Repository> repository(const InstalledApp &app, const QList<QUrl> &extraURLs)
{
    const QString bundle = app.path.toLocalFile();
    QStringList texts;
    if (app.feedURL)
        texts.append(app.feedURL->toString(QUrl::FullyEncoded));

    const QString updaterPath = QStringLiteral("Contents/Resources/app-update.yml");
    if (const auto updater = readBundleFile(bundle, updaterPath)) {
        if (const auto text = utf8Text(*updater)) {
            texts.append(*text);
            if (auto named = updaterFileRepository(*text))
                return named;
        } else {
            qCWarning(lcFeeds).noquote() << "passed over" << bundle + u'/' + updaterPath << ": not UTF-8 text";
        }
    }
    if (const auto package = jsonObject(bundle, QStringLiteral("Contents/Resources/app/package.json"))) {
        const QJsonValue repositoryValue = package->value(u"repository");
        if (repositoryValue.isString())
            texts.append(repositoryValue.toString());
        else if (repositoryValue.isObject() && repositoryValue.toObject().value(u"url").isString())
            texts.append(repositoryValue.toObject().value(u"url").toString());
    }
    if (const auto product = jsonObject(bundle, QStringLiteral("Contents/Resources/app/product.json"))) {
        if (product->value(u"repository").isString())
            texts.append(product->value(u"repository").toString());
    }
    for (const QUrl &url : extraURLs)
        texts.append(url.toString(QUrl::FullyEncoded));

    for (const QString &text : texts) {
        if (auto found = parseRepository(text))
            return found;
    }
    return std::nullopt;
}

bool isJavaPackagedApp(const QUrl &bundleURL)
{
    const QString bundle = bundleURL.toLocalFile();
    if (!QFileInfo::exists(bundle + QStringLiteral("/Contents/runtime/Contents/Home")))
        return false;
    const QDir app(bundle + QStringLiteral("/Contents/app"));
    const QStringList entries = app.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.endsWith(u".cfg"))
            return true;
    }
    return false;
}

} // namespace quillmoss::GitHubCatalog
