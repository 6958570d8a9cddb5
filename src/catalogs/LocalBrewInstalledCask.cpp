#include "catalogs/LocalBrewScanner.h"

#include "catalogs/BrewJson.h"
#include "core/Url.h"

namespace quillmoss::LocalBrewScanner {

namespace {

// The bundle names of every "app" artifact, in artifact order.
QStringList bundleNames(const std::optional<QList<CaskArtifact>> &artifacts)
{
    QStringList names;
    if (!artifacts)
        return names;
    for (const CaskArtifact &artifact : *artifacts) {
        if (artifact.app)
            names.append(*artifact.app);
    }
    return names;
}

// A folder's path may end in a slash.
QString lastComponent(QString text)
{
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    return text.mid(text.lastIndexOf(u'/') + 1);
}

QString withoutExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

std::optional<InstalledCask> InstalledCask::parse(const QJsonObject &object)
{
    JsonDecoder in(object);
    const std::optional<QString> token = lenientMember(in, u"token", jsonRead::text);
    if (!token)
        return std::nullopt;
    InstalledCask cask;
    cask.token = *token;
    cask.fullToken = lenientMember(in, u"full_token", jsonRead::text).value_or(*token);
    cask.tap = lenientMember(in, u"tap", jsonRead::text);
    cask.currentVersion = lenientMember(in, u"version", jsonRead::text).value_or(QString());
    cask.appNames = bundleNames(caskArtifacts(in));
    cask.homepage = lenientMember(in, u"homepage", jsonRead::url);
    cask.downloadURL = lenientMember(in, u"url", jsonRead::url);
    if (cask.downloadURL && !isDownloadURL(*cask.downloadURL))
        cask.downloadURL.reset();
    cask.autoUpdates = lenientMember(in, u"auto_updates", jsonRead::boolean);
    cask.installedVersion = lenientMember(in, u"installed", jsonRead::text);
    return cask;
}

bool InstalledCask::installsApp(const InstalledApp &app) const
{
    const QString fileName = lastComponent(app.path.path()).toLower();
    for (const QString &name : appNames) {
        if (name.toLower() == fileName)
            return true;
    }
    return false;
}

bool InstalledCask::isFromMainTap() const
{
    return !tap || *tap == QLatin1String("homebrew/cask");
}

bool isAcceptableToken(const QString &token)
{
    return !token.isEmpty() && !token.startsWith(u'-');
}

std::optional<InstalledCask> matchingCask(const InstalledApp &app, const QList<InstalledCask> &entries,
                                          bool commandSucceeded)
{
    if (!commandSucceeded)
        return std::nullopt;
    // A cask that places this very bundle beats any looser match, wherever it is listed.
    for (const InstalledCask &cask : entries) {
        if (cask.installsApp(app))
            return cask;
    }
    const QString appName = app.name.toLower();
    const QString tokenForm = QString(appName).replace(u' ', u'-');
    for (const InstalledCask &cask : entries) {
        for (const QString &name : cask.appNames) {
            if (withoutExtension(lastComponent(name)).toLower() == appName)
                return cask;
        }
        if (cask.token.toLower() == tokenForm)
            return cask;
    }
    return std::nullopt;
}

QSet<QString> tokenSet(const QList<InstalledCask> &entries)
{
    QSet<QString> tokens;
    for (const InstalledCask &cask : entries)
        tokens.insert(cask.token.toLower());
    return tokens;
}

} // namespace quillmoss::LocalBrewScanner
