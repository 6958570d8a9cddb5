#include "app/DeveloperOptions.h"

#include "core/Base64.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QResource>
#include <QSsl>

#include <optional>

namespace quillmoss {

namespace {

const QString extraCaOption = QStringLiteral("--extra-ca");
const QString servicesOption = QStringLiteral("--services");
const QString cataloguesOption = QStringLiteral("--catalogues");
// Where a resource file is looked into before it joins the program's resources.
const QString probeRoot = QStringLiteral("/quillmoss-catalogue-probe");

// The Ed25519 public key the sources list is verified with.
constexpr qsizetype sourcesKeyBytes = 32;

std::optional<QByteArray> readWhole(const QString &path, QString &problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

Result<QList<QSslCertificate>, QString> readAuthorities(const QString &path)
{
    QString problem;
    const auto bytes = readWhole(path, problem);
    if (!bytes)
        return fail(extraCaOption + u' ' + problem);
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(*bytes, QSsl::Pem);
    if (certificates.isEmpty())
        return fail(QStringLiteral("%1 %2: no PEM certificate in it").arg(extraCaOption, path));
    return certificates;
}

// An https address with a host; an origin has nothing after its port.
std::optional<QUrl> httpsAddress(const QString &text, bool origin)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    if (origin && (!url.path().isEmpty() || url.hasQuery() || url.hasFragment()))
        return std::nullopt;
    return url;
}

// "host" or "host:port", as the cask index loader takes it.
bool isHostAndPort(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    if (!shape.match(text).hasMatch())
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.port() <= 65535;
}

// Reads the members of a services file into `services`; the problem names the member.
class ServicesReader
{
public:
    explicit ServicesReader(ServiceAddresses &services)
        : m_services(services)
    {}

    std::optional<QString> read(const QJsonObject &object)
    {
        for (auto member = object.begin(); member != object.end(); ++member) {
            if (auto problem = readMember(member.key(), member.value()))
                return QStringLiteral("\"%1\" %2").arg(member.key(), *problem);
        }
        return std::nullopt;
    }

private:
    std::optional<QString> readMember(const QString &name, const QJsonValue &value)
    {
        if (name == u"appStoreRegion")
            return readRegion(value);
        if (!isAddressMember(name))
            return QStringLiteral("is no member of a services file");
        if (!value.isString())
            return QStringLiteral("is not a string");
        const QString text = value.toString();
        if (name == u"caskIndexHost")
            return set(isHostAndPort(text), m_services.caskIndexHost, text, "a host, with a port or without");
        if (name == u"sourcesKey") {
            const auto key = decodeBase64(text);
            return set(key && key->size() == sourcesKeyBytes, m_services.sourcesKey, text, "32 bytes of base64");
        }
        if (name == u"sourcesUrl")
            return setAddress(text, false, m_services.sourcesUrl);
        if (name == u"gitHubOrigin")
            return setAddress(text, true, m_services.gitHubOrigin);
        if (name == u"appStoreLookup")
            return setAddress(text, false, m_services.appStore.lookupURL);
        return setAddress(text, true, m_services.appStore.pageOrigin);
    }

    static bool isAddressMember(const QString &name)
    {
        static const QStringList names{QStringLiteral("caskIndexHost"),  QStringLiteral("sourcesKey"),
                                       QStringLiteral("sourcesUrl"),     QStringLiteral("gitHubOrigin"),
                                       QStringLiteral("appStoreLookup"), QStringLiteral("appStorePageOrigin")};
        return names.contains(name);
    }

    template <typename T>
    static std::optional<QString> set(bool fits, T &field, const T &value, const char *wanted)
    {
        if (!fits)
            return QStringLiteral("is not ") + QLatin1StringView(wanted);
        field = value;
        return std::nullopt;
    }

    static std::optional<QString> setAddress(const QString &text, bool origin, QUrl &field)
    {
        const auto url = httpsAddress(text, origin);
        return set(url.has_value(), field, url.value_or(QUrl()),
                   origin ? "an https origin (no path)" : "an https address");
    }

    std::optional<QString> readRegion(const QJsonValue &value)
    {
        static const QRegularExpression code(QStringLiteral("^[A-Z]{2}$"));
        if (value.isNull()) {
            m_services.appStore.region.reset();
            return std::nullopt;
        }
        if (!value.isString() || !code.match(value.toString()).hasMatch())
            return QStringLiteral("is not a region code of two capitals or null");
        m_services.appStore.region = value.toString();
        return std::nullopt;
    }

    ServiceAddresses &m_services;
};

std::optional<QString> readServices(const QString &path, ServiceAddresses &services)
{
    QString problem;
    const auto bytes = readWhole(path, problem);
    if (!bytes)
        return servicesOption + u' ' + problem;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("%1 %2: not JSON (%3 at byte %4)")
            .arg(servicesOption, path, error.errorString())
            .arg(error.offset);
    if (!document.isObject())
        return QStringLiteral("%1 %2: not a JSON object").arg(servicesOption, path);
    if (auto wrong = ServicesReader(services).read(document.object()))
        return QStringLiteral("%1 %2: %3").arg(servicesOption, path, *wrong);
    return std::nullopt;
}

// The file given to each option, in the order of `options`; an option given twice or
// without a file is an error.
Result<QStringList, QString> optionFiles(const QStringList &arguments, const QStringList &options)
{
    QStringList files(options.size());
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const qsizetype which = options.indexOf(arguments.at(i));
        if (which < 0)
            continue;
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty() || arguments.at(i + 1).startsWith(u"--"))
            return fail(QStringLiteral("%1 needs a FILE").arg(options.at(which)));
        if (!files.at(which).isNull())
            return fail(QStringLiteral("%1 is given twice").arg(options.at(which)));
        files[which] = arguments.at(++i);
    }
    return files;
}

// Whether every file under `root` is a catalogue, "i18n/quillmoss_<code>.qm", and one is there.
bool holdsOnlyCatalogues(const QString &root)
{
    static const QRegularExpression catalogue(QStringLiteral("^/i18n/quillmoss_[A-Za-z0-9_]+\\.qm$"));
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    bool any = false;
    while (files.hasNext()) {
        if (!catalogue.match(files.next().mid(root.size())).hasMatch())
            return false;
        any = true;
    }
    return any;
}

} // namespace

Result<ServiceAddresses, QString> readDeveloperOptions(const QStringList &arguments)
{
    const auto files = optionFiles(arguments, {extraCaOption, servicesOption});
    if (!files)
        return fail(files.error());
    ServiceAddresses services;
    if (const QString &path = files->at(1); !path.isNull()) {
        if (auto problem = readServices(path, services))
            return fail(*problem);
    }
    if (const QString &path = files->at(0); !path.isNull()) {
        auto authorities = readAuthorities(path);
        if (!authorities)
            return fail(authorities.error());
        services.extraAuthorities = std::move(authorities).value();
    }
    return services;
}

std::optional<QString> addCatalogues(const QStringList &arguments)
{
    const auto files = optionFiles(arguments, {cataloguesOption});
    if (!files)
        return files.error();
    const QString &path = files->at(0);
    if (path.isNull())
        return std::nullopt;
    // Resources registered later do not show in a folder the program carries already, so the
    // file's own "i18n" folder joins at the root; what else it holds could stand in for the
    // program's views, so it must hold catalogues and nothing else.
    if (!QResource::registerResource(path, probeRoot))
        return QStringLiteral("%1 %2: not a resource file that can be read").arg(cataloguesOption, path);
    const bool onlyCatalogues = holdsOnlyCatalogues(u':' + probeRoot);
    QResource::unregisterResource(path, probeRoot);
    if (!onlyCatalogues)
        return QStringLiteral("%1 %2: holds something else than catalogues in i18n/").arg(cataloguesOption, path);
    if (!QResource::registerResource(path))
        return QStringLiteral("%1 %2: not a resource file that can be read").arg(cataloguesOption, path);
    return std::nullopt;
}

QByteArray servicesFileContents(const ServiceAddresses &services)
{
    const MASCatalog::Settings &store = services.appStore;
    const QJsonObject object{
        {QStringLiteral("caskIndexHost"), services.caskIndexHost},
        {QStringLiteral("sourcesUrl"), services.sourcesUrl.toString(QUrl::FullyEncoded)},
        {QStringLiteral("sourcesKey"), services.sourcesKey},
        {QStringLiteral("gitHubOrigin"), services.gitHubOrigin.toString(QUrl::FullyEncoded)},
        {QStringLiteral("appStoreLookup"), store.lookupURL.toString(QUrl::FullyEncoded)},
        {QStringLiteral("appStorePageOrigin"), store.pageOrigin.toString(QUrl::FullyEncoded)},
        {QStringLiteral("appStoreRegion"), store.region ? QJsonValue(*store.region) : QJsonValue(QJsonValue::Null)}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace quillmoss
