#include "catalogs/LocalBrewScanner.h"

#include "catalogs/BrewInfo.h"
#include "core/Url.h"

#include <QJsonArray>
#include <QJsonValue>

namespace quillmoss::LocalBrewScanner {

namespace {

std::optional<QString> text(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QUrl> url(const QJsonObject &object, QLatin1String key)
{
    const std::optional<QString> value = text(object, key);
    if (!value || value->isEmpty())
        return std::nullopt;
    QUrl parsed(*value, QUrl::StrictMode);
    return parsed.isValid() ? std::optional<QUrl>(std::move(parsed)) : std::nullopt;
}

// An "app" artifact that also names a target (an object beside the bundle name) is not a
// plain list of bundle names; all of it is passed over.
QStringList bundleNames(const QJsonObject &object)
{
    const std::optional<QJsonArray> list = artifactObjects(object);
    if (!list)
        return {};
    QStringList names;
    for (const QJsonValue &artifact : *list) {
        const QJsonValue app = artifact.toObject().value(QLatin1String("app"));
        if (!app.isArray())
            continue;
        const QJsonArray entries = app.toArray();
        QStringList found;
        for (const QJsonValue &entry : entries) {
            if (!entry.isString()) {
                found.clear();
                break;
            }
            found.append(entry.toString());
        }
        names.append(found);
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
    const std::optional<QString> token = text(object, QLatin1String("token"));
    if (!token)
        return std::nullopt;
    InstalledCask cask;
    cask.token = *token;
    cask.fullToken = text(object, QLatin1String("full_token")).value_or(*token);
    cask.tap = text(object, QLatin1String("tap"));
    cask.currentVersion = text(object, QLatin1String("version")).value_or(QString());
    cask.appNames = bundleNames(object);
    cask.homepage = url(object, QLatin1String("homepage"));
    cask.downloadURL = url(object, QLatin1String("url"));
    if (cask.downloadURL && !isDownloadURL(*cask.downloadURL))
        cask.downloadURL.reset();
    const QJsonValue autoUpdates = object.value(QLatin1String("auto_updates"));
    if (autoUpdates.isBool())
        cask.autoUpdates = autoUpdates.toBool();
    cask.installedVersion = text(object, QLatin1String("installed"));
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
