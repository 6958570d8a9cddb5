#include "app/DeveloperOptions.h"

#include "support/Printers.h"
#include "support/TestCertificates.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// A valid Ed25519 public key in base64 (32 bytes).
const QString someKey = u"11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="_s;

class DeveloperOptionsTest : public ::testing::Test
{
protected:
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    static Result<ServiceAddresses, QString> read(const QStringList &options)
    {
        return readDeveloperOptions(QStringList{u"/opt/quillmoss/quillmoss"_s} + options);
    }

    QTemporaryDir folder;
};

void expectDefaults(const ServiceAddresses &read)
{
    const ServiceAddresses defaults;
    EXPECT_EQ(read.caskIndexHost, defaults.caskIndexHost);
    EXPECT_EQ(read.sourcesKey, defaults.sourcesKey);
    EXPECT_EQ(read.sourcesUrl, defaults.sourcesUrl);
    EXPECT_EQ(read.gitHubOrigin, defaults.gitHubOrigin);
    EXPECT_EQ(read.appStore.lookupURL, defaults.appStore.lookupURL);
    EXPECT_EQ(read.appStore.pageOrigin, defaults.appStore.pageOrigin);
    EXPECT_EQ(read.appStore.region, defaults.appStore.region);
    EXPECT_TRUE(read.extraAuthorities.isEmpty());
}

TEST_F(DeveloperOptionsTest, WithoutOptionsTheRealServicesAndOtherArgumentsAreLeftAlone)
{
    for (const QStringList &options : {QStringList{}, QStringList{u"--login-item"_s, u"services.json"_s}}) {
        const auto services = read(options);
        ASSERT_TRUE(services) << services.error().toStdString();
        expectDefaults(*services);
    }
}

TEST_F(DeveloperOptionsTest, ReadsEveryServiceAndTheAuthorities)
{
    const TestCertificates &certificates = TestCertificates::shared();
    const QString ca = file(u"ca.pem"_s, certificates.authority.toPem() + certificates.server.toPem());
    const QString services = file(u"services.json"_s, R"({"caskIndexHost": "127.0.0.1:8443",
        "sourcesUrl": "https://127.0.0.1:8443/lists/sources.json?v=2", "sourcesKey": ")"
                                                          + someKey.toUtf8() + R"(",
        "gitHubOrigin": "https://git.example:9000", "appStoreLookup": "https://store.example/lookup",
        "appStorePageOrigin": "https://pages.example", "appStoreRegion": "DE"})");

    const auto read = DeveloperOptionsTest::read({u"--login-item"_s, u"--services"_s, services, u"--extra-ca"_s, ca});

    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read->caskIndexHost, u"127.0.0.1:8443"_s);
    EXPECT_EQ(read->sourcesUrl, QUrl(u"https://127.0.0.1:8443/lists/sources.json?v=2"_s));
    EXPECT_EQ(read->sourcesKey, someKey);
    EXPECT_EQ(read->gitHubOrigin, QUrl(u"https://git.example:9000"_s));
    EXPECT_EQ(read->appStore.lookupURL, QUrl(u"https://store.example/lookup"_s));
    EXPECT_EQ(read->appStore.pageOrigin, QUrl(u"https://pages.example"_s));
    EXPECT_EQ(read->appStore.region, u"DE"_s);
    EXPECT_EQ(read->extraAuthorities, (QList{certificates.authority, certificates.server}));
}

TEST_F(DeveloperOptionsTest, AMemberLeftOutKeepsItsDefault)
{
    const QString services = file(u"services.json"_s, R"({"gitHubOrigin": "https://git.example"})");

    auto read = DeveloperOptionsTest::read({u"--services"_s, services});

    ASSERT_TRUE(read) << read.error().toStdString();
    ServiceAddresses expected;
    expected.gitHubOrigin = QUrl(u"https://git.example"_s);
    EXPECT_EQ(read->gitHubOrigin, expected.gitHubOrigin);
    read->gitHubOrigin = ServiceAddresses().gitHubOrigin;
    expectDefaults(*read);
}

TEST_F(DeveloperOptionsTest, WhatItWritesReadsBackTheSame)
{
    for (const std::optional<QString> &region : {std::optional<QString>(), std::optional(u"FR"_s)}) {
        ServiceAddresses written;
        written.caskIndexHost = u"localhost:4443"_s;
        written.sourcesKey = someKey;
        written.sourcesUrl = QUrl(u"https://localhost:4443/sources.json"_s);
        written.gitHubOrigin = QUrl(u"https://localhost:4443"_s);
        written.appStore = {QUrl(u"https://localhost:4443/lookup"_s), QUrl(u"https://localhost:4443"_s), region};
        const QString path = file(u"services.json"_s, servicesFileContents(written));

        const auto read = DeveloperOptionsTest::read({u"--services"_s, path});

        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_EQ(read->caskIndexHost, written.caskIndexHost);
        EXPECT_EQ(read->sourcesKey, written.sourcesKey);
        EXPECT_EQ(read->sourcesUrl, written.sourcesUrl);
        EXPECT_EQ(read->gitHubOrigin, written.gitHubOrigin);
        EXPECT_EQ(read->appStore.lookupURL, written.appStore.lookupURL);
        EXPECT_EQ(read->appStore.pageOrigin, written.appStore.pageOrigin);
        EXPECT_EQ(read->appStore.region, region);
    }
}

TEST_F(DeveloperOptionsTest, AServicesFileThatCannotBeUsedIsAnErrorNamingFileAndMember)
{
    const struct {
        const char *contents;
        QString named; // besides the file's path
    } cases[] = {
        {R"({"sourcesUrl": "https://x.example/s.json",)", u"not JSON"_s},
        {R"(["https://x.example"])", u"not a JSON object"_s},
        {R"({"sourcesUrl": 7})", u"\"sourcesUrl\" is not a string"_s},
        {R"({"sourcesUrl": "http://127.0.0.1:8080/sources.json"})", u"\"sourcesUrl\" is not an https address"_s},
        {R"({"appStoreLookup": "https:///lookup"})", u"\"appStoreLookup\" is not an https address"_s},
        {R"({"appStoreLookup": "lookup"})", u"\"appStoreLookup\" is not an https address"_s},
        {R"({"gitHubOrigin": "https://git.example/owner"})", u"\"gitHubOrigin\" is not an https origin"_s},
        {R"({"appStorePageOrigin": "ftp://pages.example"})", u"\"appStorePageOrigin\" is not an https origin"_s},
        {R"({"caskIndexHost": "https://formulae.example"})", u"\"caskIndexHost\" is not a host"_s},
        {R"({"caskIndexHost": "formulae.example/api"})", u"\"caskIndexHost\" is not a host"_s},
        {R"({"caskIndexHost": "formulae.example:99999"})", u"\"caskIndexHost\" is not a host"_s},
        {R"({"caskIndexHost": ["formulae.example"]})", u"\"caskIndexHost\" is not a string"_s},
        {R"({"sourcesKey": "not base64!"})", u"\"sourcesKey\" is not 32 bytes of base64"_s},
        {R"({"sourcesKey": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=="})", u"\"sourcesKey\" is not 32 bytes"_s},
        {R"({"appStoreRegion": "de"})", u"\"appStoreRegion\" is not a region code"_s},
        {R"({"sourceUrl": "https://x.example/s.json"})", u"\"sourceUrl\" is no member"_s},
    };
    for (const auto &c : cases) {
        const QString path = file(u"services.json"_s, c.contents);

        const auto read = DeveloperOptionsTest::read({u"--services"_s, path});

        ASSERT_FALSE(read) << c.contents;
        EXPECT_TRUE(read.error().contains(path)) << read.error().toStdString();
        EXPECT_TRUE(read.error().contains(c.named)) << read.error().toStdString() << " for " << c.contents;
    }
}

TEST_F(DeveloperOptionsTest, OptionsAndAuthorityFilesThatCannotBeUsedAreErrors)
{
    const QString services = file(u"services.json"_s, "{}");
    const QString notPem = file(u"key.txt"_s, "-----BEGIN NOTHING-----\nAAAA\n-----END NOTHING-----\n");
    const QString missing = folder.filePath(u"absent.pem"_s);
    const struct {
        QStringList options;
        QString named;
    } cases[] = {
        {{u"--extra-ca"_s}, u"--extra-ca needs a FILE"_s},
        {{u"--services"_s, u"--login-item"_s}, u"--services needs a FILE"_s},
        {{u"--services"_s, services, u"--services"_s, services}, u"--services is given twice"_s},
        {{u"--extra-ca"_s, missing}, u"cannot read "_s + missing},
        {{u"--services"_s, missing}, u"cannot read "_s + missing},
        {{u"--extra-ca"_s, notPem}, notPem + u": no PEM certificate"_s},
        {{u"--extra-ca"_s, folder.path()}, u"cannot read "_s + folder.path()},
    };
    for (const auto &c : cases) {
        const auto read = DeveloperOptionsTest::read(c.options);

        ASSERT_FALSE(read) << c.options.join(u' ').toStdString();
        EXPECT_TRUE(read.error().contains(c.named)) << read.error().toStdString();
    }
}

// A translator's catalogues join the program's, beside the ones it carries; an option given
// wrong, a file that is no resource file or holds anything but catalogues is an error naming it.
TEST_F(DeveloperOptionsTest, CataloguesJoinTheCarriedOnesAndAFileHoldingAnythingElseIsRefused)
{
    const QString program = u"/opt/quillmoss/quillmoss"_s;
    const QString catalogues = QStringLiteral(QUILLMOSS_TEST_CATALOGUES);
    const QString text = file(u"catalogues.rcc"_s, "not a resource file\n");
    const QString missing = folder.filePath(u"absent.rcc"_s);
    const struct {
        QStringList options;
        QString named;
    } wrong[] = {
        {{u"--catalogues"_s}, u"--catalogues needs a FILE"_s},
        {{u"--catalogues"_s, catalogues, u"--catalogues"_s, catalogues}, u"--catalogues is given twice"_s},
        {{u"--catalogues"_s, missing}, missing},
        {{u"--catalogues"_s, text}, text},
        {{u"--catalogues"_s, QStringLiteral(QUILLMOSS_STRAY_CATALOGUES)}, u"something else than catalogues"_s},
    };
    for (const auto &c : wrong) {
        const std::optional<QString> problem = addCatalogues(QStringList{program} + c.options);
        ASSERT_TRUE(problem) << c.options.join(u' ').toStdString();
        EXPECT_TRUE(problem->contains(c.named)) << problem->toStdString();
    }
    EXPECT_FALSE(QFile::exists(u":/i18n/quillmoss_de.qm"_s)) << "the German catalogue came in from a refused file";

    EXPECT_FALSE(addCatalogues({program, u"--extra-ca"_s, u"ca.pem"_s}));
    EXPECT_FALSE(QFile::exists(u":/i18n/quillmoss_de.qm"_s));
    const std::optional<QString> problem = addCatalogues({program, u"--catalogues"_s, catalogues});
    ASSERT_FALSE(problem) << problem->toStdString();
    QTranslator german;
    ASSERT_TRUE(german.load(u":/i18n/quillmoss_de.qm"_s));
    EXPECT_EQ(german.translate("Quillmoss", "General"), u"Allgemein"_s);
    EXPECT_TRUE(QFile::exists(u":/i18n/quillmoss_en.qm"_s)) << "the carried catalogue went";
    EXPECT_FALSE(QFile::exists(u":/quillmoss_de.qm"_s)) << "the refused file's catalogue came in";
}

} // namespace
