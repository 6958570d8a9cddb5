#include "move/MoveFile.h"

#include "core/PrintableText.h"
#include "core/Url.h"
#include "installer/CaskToken.h"
#include "move/MoveToolNames.h"

#include <algorithm>
#include <utility>

namespace quillmoss {

namespace {

// The Brewfile is Ruby that `brew bundle` runs: inside a double-quoted string a backslash or
// a quote would end or bend the string, and "#{" would run code.
QString rubyQuoted(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(u'"');
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"' || c == u'#')
            quoted.append(u'\\');
        quoted.append(c);
    }
    quoted.append(u'"');
    return quoted;
}

// The Mac's name sits in a comment, which a line break would end.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    return text;
}

QStringList missingFrom(const QStringList &file, const QStringList &here)
{
    QStringList missing;
    for (const QString &name : file) {
        if (!here.contains(name))
            missing.append(name);
    }
    return missing;
}

} // namespace

bool MoveFile::App::isBundleFileName(const QString &fileName)
{
    if (!fileName.endsWith(QStringLiteral(".app")) || fileName == u".app")
        return false;
    return !fileName.contains(u'/') && isPrintableText(fileName);
}

bool MoveFile::App::hasUsableText() const
{
    return isBundleFileName(fileName) && isPrintableText(name) && isPrintableText(bundleID) && isPrintableText(version);
}

std::optional<QString> MoveFile::App::usableHomebrewToken() const
{
    if (homebrewToken && CaskToken::isWellFormed(*homebrewToken))
        return homebrewToken;
    return std::nullopt;
}

std::optional<QUrl> MoveFile::App::usableFeedURL() const
{
    if (!feedURL)
        return std::nullopt;
    // Read back through the one gate for outside URLs, so that what passes is what a feed
    // check would accept from any other source.
    return parseHttpsUrl(feedURL->toString(QUrl::FullyEncoded));
}

MoveFile::App::Route MoveFile::App::route(const App &app, const QSet<QString> &installedIDs)
{
    if (installedIDs.contains(app.bundleID.toLower()))
        return Route::alreadyHere;
    // A name that is no bundle's could not be placed in Applications nor found there, and
    // one that does not print would go into the history as it is.
    if (!app.hasUsableText())
        return Route::downloadYourself;
    if (app.fromAppStore)
        return Route::appStore;
    if (app.usableFeedURL() || app.usableHomebrewToken())
        return Route::canInstall;
    return Route::downloadYourself;
}

MoveFile::Tools MoveFile::Tools::missing(const Tools &file, const Tools &here)
{
    return {missingFrom(file.homebrew, here.homebrew), missingFrom(file.npm, here.npm),
            missingFrom(file.pnpm, here.pnpm), missingFrom(file.uv, here.uv)};
}

QString MoveFile::brewfileText(const MoveFile &file)
{
    QStringList lines{QStringLiteral("# From Quillmoss, ") + oneLine(file.macName)};
    // `brew bundle` would install a path or a URL as readily as a name. A tap is written as
    // the file has it: running the Brewfile adds it by the user's own hand.
    QStringList formulae;
    for (const QString &formula : file.tools.homebrew) {
        if (MoveToolNames::isPackageName(ToolManagerID::homebrew, formula))
            formulae.append(formula);
    }
    std::sort(formulae.begin(), formulae.end());
    for (const QString &formula : std::as_const(formulae))
        lines.append(QStringLiteral("brew ") + rubyQuoted(formula));
    QStringList tokens;
    for (const App &app : file.apps) {
        const auto token = app.usableHomebrewToken();
        if (token && app.hasUsableText())
            tokens.append(*token);
    }
    std::sort(tokens.begin(), tokens.end());
    for (const QString &token : std::as_const(tokens))
        lines.append(QStringLiteral("cask ") + rubyQuoted(token));
    return lines.join(u'\n') + u'\n';
}

} // namespace quillmoss
