#include "MinisignKey.h"

#include "core/Timestamp.h"
#include "records/AvailableUpdate.h"
#include "records/RecordCodec.h"
#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using test::InspectorRun;
using test::runInspector;

namespace {

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = test::testRoot() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QJsonObject printed(const InspectorRun &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return document.object();
}

QByteArray manifest(const QString &signature)
{
    return QJsonDocument(QJsonObject{
                             {u"version"_s, u"v2.1.0"_s},
                             {u"notes"_s, u"Faster start"_s},
                             {u"pub_date"_s, u"2024-05-01T10:00:00Z"_s},
                             {u"platforms"_s,
                              QJsonObject{{u"darwin-aarch64"_s,
                                           QJsonObject{{u"url"_s, u"https://example.com/Pad_aarch64.app.tar.gz"_s},
                                                       {u"signature"_s, signature}}}}},
                         })
        .toJson();
}

} // namespace

TEST(InspectTauriFile, ReadsAManifestAsAnEndpointAnswerAndBuildsTheUpdate)
{
    const test::MinisignKey key;
    const QString signature =
        QString::fromLatin1(key.signatureFile("archive", u"timestamp:1714557600\tfile:Pad.app.tar.gz"_s).toBase64());
    const QString file = writeFile(u"latest.json"_s, manifest(signature));
    const QJsonObject release{
        {u"version"_s, u"v2.1.0"_s},     {u"downloadURL"_s, u"https://example.com/Pad_aarch64.app.tar.gz"_s},
        {u"signature"_s, signature},     {u"prerelease"_s, false},
        {u"notes"_s, u"Faster start"_s}, {u"publishedAt"_s, u"2024-05-01T10:00:00.000Z"_s}};

    const struct Case {
        const char *processor;
        const char *installed;
        const char *answer;
        bool released;
        bool updated;
    } cases[] = {
        {"--arm64", "2.0.3", "release", true, true},
        {"--arm64", "v2.1.0", "release", true, false}, // the same release is no update
        {"--intel", "2.0.3", "unavailable", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.processor) + " " + c.installed);
        const InspectorRun run = runInspector({u"tauri-file"_s, file, u"--installed"_s,
                                               QString::fromLatin1(c.installed), QString::fromLatin1(c.processor)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject answer = printed(run);
        EXPECT_EQ(answer.keys(), (QStringList{u"answer"_s, u"release"_s, u"update"_s}));
        EXPECT_EQ(answer[u"answer"_s].toString(), QString::fromLatin1(c.answer));
        EXPECT_EQ(answer[u"release"_s], c.released ? QJsonValue(release) : QJsonValue(QJsonValue::Null));
        if (!c.updated) {
            EXPECT_TRUE(answer[u"update"_s].isNull());
            continue;
        }
        const auto update = decodeRecord(answer[u"update"_s].toObject(), decodeAvailableUpdate);
        ASSERT_TRUE(update) << QJsonDocument(answer[u"update"_s].toObject()).toJson().toStdString();
        EXPECT_EQ(update->shortVersion, u"v2.1.0"_s);
        EXPECT_EQ(update->downloadURL, QUrl(u"https://example.com/Pad_aarch64.app.tar.gz"_s));
        EXPECT_EQ(update->publishedAt, Timestamp::fromIso8601(u"2024-05-01T10:00:00Z"));
        EXPECT_EQ(update->via, UpdateSource::tauriFeed);
        EXPECT_EQ(update->tauriSignature, signature);
        EXPECT_EQ(update->tauriPublicKey, QString()); // the stand-in app's settings carry none
        EXPECT_EQ(update->prerelease, false);
        EXPECT_FALSE(update->manualReason);
        EXPECT_FALSE(update->downloadSize);
    }
}

TEST(InspectMinisign, SaysWhetherTheSignatureVerifiesAndPrintsTheTrustedComment)
{
    const test::MinisignKey key;
    const test::MinisignKey otherKey;
    const QByteArray message = "the downloaded archive";
    const QString comment = u"timestamp:1733990400\tfile:Pad.app.tar.gz"_s;
    const QByteArray signature = key.signatureFile(message, comment);
    QByteArray forgedComment = signature;
    forgedComment.replace("file:Pad.app.tar.gz", "file:Other.app.tar.gz");

    const struct Case {
        const char *name;
        QByteArray publicKey;
        QByteArray signature;
        QByteArray message;
        bool valid;
        std::optional<QString> trustedComment;
    } cases[] = {
        {"minisign's own files", key.publicKeyFile(), signature, message, true, comment},
        {"files wrapped as feeds carry them", key.publicKeyFile().toBase64(), signature.toBase64(), message, true,
         comment},
        {"trusted comment changed after signing", key.publicKeyFile(), forgedComment, message, false,
         u"timestamp:1733990400\tfile:Other.app.tar.gz"_s},
        {"message changed", key.publicKeyFile(), signature, message + '!', false, comment},
        {"another key", otherKey.publicKeyFile(), signature, message, false, comment},
        {"comment naming a version", key.publicKeyFile(), key.signatureFile(message, u"timestamp:1\tversion:2.1.0"_s),
         message, true, u"timestamp:1\tversion:2.1.0"_s},
        {"no signature at all", key.publicKeyFile(), "not a signature\n", message, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InspectorRun run = runInspector(
            {u"minisign"_s, u"verify"_s, u"--public-key"_s, writeFile(u"key.pub"_s, c.publicKey), u"--signature"_s,
             writeFile(u"message.minisig"_s, c.signature), writeFile(u"message"_s, c.message)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject expected{
            {u"valid"_s, c.valid},
            {u"trustedComment"_s, c.trustedComment ? QJsonValue(*c.trustedComment) : QJsonValue(QJsonValue::Null)},
        };
        EXPECT_EQ(printed(run), expected);
    }
}

TEST(InspectStrings, PrintsThePairsOfAUtf16File)
{
    const QString text = u"/* Localized */\n\"CFBundleName\" = \"Éditeur\";\n"
                         u"\"CFBundleDisplayName\" = \"Éditeur \\\"Pro\\\" 日本\";\n"_s;
    const QJsonObject expected{{u"CFBundleName"_s, u"Éditeur"_s},
                               {u"CFBundleDisplayName"_s, u"Éditeur \"Pro\" 日本"_s}};
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const QString file = writeFile(u"InfoPlist.strings"_s, encoder.encode(text));
        const InspectorRun run = runInspector({u"strings"_s, file});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(printed(run), expected);
    }
}

TEST(InspectReaders, AFileThatCannotBeReadEndsInOneLine)
{
    const QString missing = test::testRoot() + u"/missing"_s;
    const QString key = writeFile(u"key.pub"_s, test::MinisignKey().publicKeyFile());
    const QString malformed = writeFile(u"bad.strings"_s, "\"CFBundleName\" = \"unterminated;\n");
    const struct Case {
        QStringList arguments;
        QString named;
    } cases[] = {
        {{u"tauri-file"_s, missing, u"--installed"_s, u"1.0.0"_s}, missing},
        {{u"tauri-file"_s, test::testRoot(), u"--installed"_s, u"1.0.0"_s}, test::testRoot()},
        {{u"minisign"_s, u"verify"_s, u"--public-key"_s, key, u"--signature"_s, key, missing}, missing},
        {{u"minisign"_s, u"verify"_s, u"--public-key"_s, missing, u"--signature"_s, key, key}, missing},
        {{u"strings"_s, missing}, missing},
        {{u"strings"_s, malformed}, malformed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const InspectorRun run = runInspector(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.named)) << run.err.toStdString();
    }
}
