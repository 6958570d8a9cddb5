#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The texts with a count ("%n") that lupdate finds in the sources, through the translate calls
// and the program's own wrappers of them; empty when it cannot run.
QStringList countTextsOfTheSources(QString &failure)
{
    QTemporaryDir folder;
    const QString extracted = folder.filePath(QStringLiteral("extracted.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral(QUILLMOSS_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-tr-function-alias"),
                   QStringLiteral("tr+=localizedInAppLanguage,tr+=localized,tr+=translated"),
                   QStringLiteral(QUILLMOSS_SOURCES), QStringLiteral("-ts"), extracted});
    if (!lupdate.waitForFinished(120'000) || lupdate.exitCode() != 0) {
        failure = QString::fromLocal8Bit(lupdate.readAllStandardError());
        return {};
    }
    QFile file(extracted);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
        return {};
    }
    QStringList texts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"source") {
            const QString text = xml.readElementText();
            if (text.contains(u"%n") && !texts.contains(text))
                texts.append(text);
        }
    }
    return texts;
}

// Without its English forms a text with a count reads "1 apps".
TEST(CountTexts, EveryTextWithACountHasItsEnglishSingular)
{
    QString failure;
    const QStringList texts = countTextsOfTheSources(failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Both ways in: the translate call itself and a wrapper of it.
    ASSERT_TRUE(texts.contains(u"Finished updating %n apps."));
    ASSERT_TRUE(texts.contains(u"%n waiting"));

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/quillmoss_en.qm")));
    QStringList missing;
    for (const QString &text : texts) {
        if (english.translate("Quillmoss", text.toUtf8().constData(), nullptr, 1).isEmpty())
            missing.append(text);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

} // namespace
