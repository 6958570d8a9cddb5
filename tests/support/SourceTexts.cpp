#include "support/SourceTexts.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace quillmoss::test {

QString programTranslateAliases()
{
    return QStringLiteral("tr+=localizedInAppLanguage,tr+=localized,tr+=translated");
}

SourceTexts extractSourceTexts(const QString &aliases)
{
    SourceTexts found;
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
    if (xml.hasError())
        found.failure = xml.errorString();
    return found;
}

SourceTexts extractProgramTexts()
{
    SourceTexts joined = extractSourceTexts(programTranslateAliases());
    if (!joined.failure.isEmpty())
        return joined;
    const SourceTexts plain = extractSourceTexts();
    if (!plain.failure.isEmpty())
        return plain;
    QSet<std::pair<QString, QString>> known(joined.texts.begin(), joined.texts.end());
    for (const auto &text : plain.texts) {
        if (!known.contains(text)) {
            known.insert(text);
            joined.texts.append(text);
        }
    }
    joined.said += plain.said;
    return joined;
}

} // namespace quillmoss::test
