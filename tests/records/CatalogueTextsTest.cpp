#include "support/SourceTexts.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTranslator>

#include <gtest/gtest.h>

using quillmoss::test::extractProgramTexts;
using quillmoss::test::extractSourceTexts;
using quillmoss::test::SourceTexts;

namespace {

// Without its English forms a text with a count reads "1 apps".
TEST(CatalogueTexts, EveryTextWithACountHasItsEnglishSingular)
{
    const SourceTexts extracted = extractProgramTexts();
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
    const SourceTexts extracted = extractSourceTexts();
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
