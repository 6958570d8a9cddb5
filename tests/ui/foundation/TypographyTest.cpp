/*
 * Checks how a face, size, weight and tracking become a QFont, and how the Archivo files are
 * found, registered and given digits of one width. Some tests read properties straight off the
 * requested QFont; others go through QFontInfo to see which installed font the request is matched
 * to. Tests that need the Archivo files ask carriesArchivo() first and leave through
 * leftOutBySetup when the files are not there. Where a lookup expects Archivo to be installed,
 * registerBundledFonts() runs before it.
 */
#include "ui/foundation/Typography.h"
#include "LeftOutBySetup.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/foundation/BundledFonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// Base names without an extension: the folder test adds ".ttf" to them, and their number is what
// carriesArchivo() expects to find.
const QStringList faces = {"Archivo-Regular", "Archivo-Medium", "Archivo-ExtraBold"};

// Only the count is compared, so a build that carries some of the faces but not all is treated
// like one that carries none.
bool carriesArchivo()
{
    return bundledFontFiles().size() == faces.size();
}

} // namespace

TEST(Typography, FaceSizeAndWeightMakeTheFont)
{
    // The family of the system's fixed font differs between machines, so it is asked for at run
    // time instead of being written into the table.
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // In the Archivo rows the face decides the weight and the argument has no say: ArchivoRegular
    // asked for Bold stays Normal. System takes the weight as given, DemiBold in the fourth row.
    // Each row sets either pixelSize or pointSize and holds -1 for the other, which is what Qt
    // reports for a font sized in the other unit.
    const struct {
        Typography::Face face;
        double size;
        int weight;
        double tracking;
        QString family;
        int fontWeight;
        int pixelSize;
        double pointSize;
    } cases[] = {
        {Typography::ArchivoRegular, 13, QFont::Bold, 0, "Archivo", QFont::Normal, 13, -1},
        {Typography::ArchivoMedium, 14, QFont::Normal, 0, "Archivo", QFont::Medium, 14, -1},
        {Typography::ArchivoExtraBold, 28, QFont::Normal, -0.5, "Archivo", QFont::ExtraBold, 28, -1},
        {Typography::System, 13, QFont::DemiBold, 0, "Inter", QFont::DemiBold, 13, -1},
        {Typography::SystemMonospaced, 11, QFont::Normal, 0.88, fixed, QFont::Normal, 11, -1},
        // Half sizes have no pixel size: the point size of that many pixels at 96 DPI.
        {Typography::ArchivoRegular, 12.5, QFont::Normal, 0, "Archivo", QFont::Normal, -1, 9.375},
        {Typography::System, 8.5, QFont::Normal, 0, "Inter", QFont::Normal, -1, 6.375},
        {Typography::ArchivoMedium, 9.5, QFont::Normal, 0, "Archivo", QFont::Medium, -1, 7.125},
        {Typography::SystemMonospaced, 13.5, QFont::Normal, 0, fixed, QFont::Normal, -1, 10.125},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QFont font = Typography::font(c.face, c.size, c.weight, c.tracking, 96);
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.weight(), c.fontWeight);
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        // At 96 DPI a pixel is 72/96 of a point, so 12.5 pixels are 9.375 points and 8.5 pixels
        // are 6.375. Rows with a whole pixel size hold -1 and skip this.
        if (c.pointSize > 0) {
            EXPECT_DOUBLE_EQ(font.pointSizeF(), c.pointSize);
        }
        // Qt's default is percentage spacing, so this passes for the rows with a tracking of 0
        // only if the spacing is set for them too.
        EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
        // Kept in 64ths of a pixel.
        EXPECT_NEAR(font.letterSpacing(), c.tracking, 1.0 / 64);
    }
}

TEST(Typography, TheSystemFontIsInterAndItsMonospacedDesignDejaVuSansMono)
{
    // QFontInfo names the matched font and not the requested family, so this fails where Inter is
    // not installed and another font takes its place.
    EXPECT_EQ(QFontInfo(Typography::font(Typography::System, 13, QFont::Normal, 0, 96)).family(), "Inter");
    EXPECT_EQ(QFontInfo(Typography::font(Typography::SystemMonospaced, 11, QFont::Normal, 0, 96)).family(),
              "DejaVu Sans Mono");
}

TEST(BundledFonts, EachFaceFromTheFontsFolderElseFromTheTop)
{
    if (!carriesArchivo())
        return test::leftOutBySetup("fonts");
    const QString root = test::testRoot() + "/Resources";
    QDir().mkpath(root + "/Fonts");
    for (const QString &face : faces) {
        const QByteArray bytes = test::readFile(":/Fonts/" + face + ".ttf");
        // The medium face only at the top; the others in both places.
        if (face != "Archivo-Medium")
            test::writeFile(root + "/Fonts/" + face + ".ttf", bytes);
        test::writeFile(root + "/" + face + ".ttf", bytes);
    }
    // The place is chosen face by face: Regular and ExtraBold exist twice and come from Fonts,
    // Medium exists only at the top and comes from there. The order of the list stays the same.
    EXPECT_EQ(bundledFontFiles(root), (QStringList{root + "/Fonts/Archivo-Regular.ttf", root + "/Archivo-Medium.ttf",
                                                   root + "/Fonts/Archivo-ExtraBold.ttf"}));
    // The program's own resources carry all three in the folder.
    EXPECT_EQ(bundledFontFiles(), (QStringList{":/Fonts/Archivo-Regular.ttf", ":/Fonts/Archivo-Medium.ttf",
                                               ":/Fonts/Archivo-ExtraBold.ttf"}));
}

TEST(BundledFonts, MissingOrDamagedFacesArePassedOverInSilence)
{
    const QString empty = test::testRoot() + "/Empty";
    QDir().mkpath(empty);
    const QString damaged = test::testRoot() + "/Damaged";
    // The name and place are right but the content is no font, so a check for the file's existence
    // would not notice.
    test::writeFile(damaged + "/Fonts/Archivo-Regular.ttf", "not a font");

    // The capture begins after the folders are set up, so that what it holds comes from the lookup
    // and the two registrations.
    test::LogCapture log;
    EXPECT_TRUE(bundledFontFiles(empty).isEmpty());
    registerBundledFonts(empty);
    registerBundledFonts(damaged);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(BundledFonts, ARegisteredMediumFaceIsArchivoAtWeight500)
{
    if (!carriesArchivo())
        return test::leftOutBySetup("fonts");
    registerBundledFonts();
    // The request says QFont::Normal, so the 500 reported below comes from the face and not from
    // the weight argument.
    const QFontInfo medium(Typography::font(Typography::ArchivoMedium, 14, QFont::Normal, 0, 96));
    EXPECT_EQ(medium.family(), "Archivo");
    EXPECT_EQ(medium.weight(), 500);
    EXPECT_EQ(medium.pixelSize(), 14);
    EXPECT_EQ(QFontInfo(Typography::font(Typography::ArchivoExtraBold, 14, QFont::Normal, 0, 96)).weight(), 800);
}

// The tabular copies the build makes set every digit at one width, in each face, where the
// faces they are made from do not; other fonts are left as they are.
TEST(BundledFonts, TheTabularFacesSetEveryDigitAtOneWidth)
{
    if (!carriesArchivo())
        return test::leftOutBySetup("fonts");
    ASSERT_EQ(tabularFontFiles(),
              (QStringList{":/Fonts/ArchivoTabular-Regular.ttf", ":/Fonts/ArchivoTabular-Medium.ttf",
                           ":/Fonts/ArchivoTabular-ExtraBold.ttf"}));
    registerBundledFonts();
    const Typography typography;
    // Gives the advances of '0' to '9' in that order, in fractions of a pixel, so that small
    // differences are not rounded away.
    const auto widths = [](const QFont &font) {
        const QFontMetricsF metrics(font);
        QList<double> advances;
        for (char digit = '0'; digit <= '9'; ++digit)
            advances.append(metrics.horizontalAdvance(QChar(digit)));
        return advances;
    };
    for (const Typography::Face face :
         {Typography::ArchivoRegular, Typography::ArchivoMedium, Typography::ArchivoExtraBold}) {
        SCOPED_TRACE(face);
        const QFont proportional = Typography::font(face, 40, QFont::Normal, 0, 96);
        const QFont tabular = typography.tabularFigures(proportional);
        EXPECT_EQ(QFontInfo(tabular).family(), "Archivo Tabular");
        EXPECT_EQ(QFontInfo(tabular).weight(), QFontInfo(proportional).weight());
        const QList<double> even = widths(tabular);
        // Counts the digits exactly as wide as '0', that one included: 10 means a single width.
        // The proportional face has to give fewer, or the tabular result would prove nothing.
        EXPECT_EQ(std::count(even.begin(), even.end(), even.front()), 10) << "every digit one width";
        const QList<double> uneven = widths(proportional);
        EXPECT_NE(std::count(uneven.begin(), uneven.end(), uneven.front()), 10) << "the source face is proportional";
        // Letters keep their widths.
        EXPECT_EQ(QFontMetricsF(tabular).horizontalAdvance("Quillmoss"),
                  QFontMetricsF(proportional).horizontalAdvance("Quillmoss"));
    }
    const QFont system = Typography::font(Typography::System, 13, QFont::Normal, 0, 96);
    EXPECT_EQ(typography.tabularFigures(system), system);
}
