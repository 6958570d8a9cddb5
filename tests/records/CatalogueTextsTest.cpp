#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// What lupdate reads out of the sources: each text with the context it is looked up under, and
// what lupdate said about them.
struct Extracted {
    QList<std::pair<QString, QString>> texts;
    QString said;
    QString failure;
};

// `aliases` names the program's own wrappers of the translate calls.
Extracted extractTexts(const QString &aliases = {})
{
    Extracted found;
    QTemporaryDir folder;
    const QString catalogue = folder.filePath(QStringLiteral("extracted.ts"));
    QStringList arguments{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none")};
    if (!aliases.isEmpty())
        arguments << QStringLiteral("-tr-function-alias") << aliases;
    arguments << QStringLiteral(QUILLMOSS_SOURCES) << QStringLiteral("-ts") << catalogue;
    QProcess lupdate;
    lupdate.start(QStringLiteral(QUILLMOSS_LUPDATE), arguments);
    if (!lupdate.waitForFinished(120'000) || lupdate.exitCode() != 0) {
        found.failure = QStringLiteral("lupdate failed: ") + QString::fromLocal8Bit(lupdate.readAllStandardError());
        return found;
    }
    found.said = QString::fromLocal8Bit(lupdate.readAllStandardError() + lupdate.readAllStandardOutput());
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly)) {
        found.failure = file.errorString();
        return found;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            found.texts.append({context, xml.readElementText()});
    }
    return found;
}

// Without its English forms a text with a count reads "1 apps".
TEST(CatalogueTexts, EveryTextWithACountHasItsEnglishSingular)
{
    const Extracted extracted = extractTexts(QStringLiteral("tr+=localizedInAppLanguage,tr+=localized,tr+=translated"));
    ASSERT_TRUE(extracted.failure.isEmpty()) << extracted.failure.toStdString();
    QStringList counted;
    for (const auto &[context, text] : extracted.texts) {
        if (text.contains(u"%n") && !counted.contains(text))
            counted.append(text);
    }
    // Both ways in: the translate call itself and a wrapper of it.
    ASSERT_TRUE(counted.contains(u"Finished updating %n apps."));
    ASSERT_TRUE(counted.contains(u"%n waiting"));

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/quillmoss_en.qm")));
    QStringList missing;
    for (const QString &text : std::as_const(counted)) {
        if (english.translate("Quillmoss", text.toUtf8().constData(), nullptr, 1).isEmpty())
            missing.append(text);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

// The catalogues hold every text under "Quillmoss": one looked up under a QML file's or a class's
// own context stays English. The files' own wrappers of the translate call, which lupdate takes
// for members of classes that are no QObject (it says so), look up under "Quillmoss" too.
TEST(CatalogueTexts, EveryTextIsLookedUpUnderTheProgramsContext)
{
    const Extracted extracted = extractTexts();
    ASSERT_TRUE(extracted.failure.isEmpty()) << extracted.failure.toStdString();
    QSet<QString> wrappers;
    static const QRegularExpression notAQObject(QStringLiteral("Class '([^']+)' lacks Q_OBJECT macro"));
    for (auto said = notAQObject.globalMatch(extracted.said); said.hasNext();)
        wrappers.insert(said.next().captured(1));
    ASSERT_FALSE(extracted.texts.isEmpty());

    QStringList astray;
    for (const auto &[context, text] : extracted.texts) {
        if (context != u"Quillmoss" && !wrappers.contains(context))
            astray.append(context + QStringLiteral(": ") + text);
    }
    EXPECT_TRUE(astray.isEmpty()) << astray.join(u'\n').toStdString();
}

} // namespace
