/*
 * Draws symbols and template images through their providers and judges the pictures by their
 * pixels. The id of a request carries the name, point size, weight and colour, while the requested
 * size sets the pixels. Helpers turn a picture into something to compare: whether its ink has the
 * right colour, how much ink there is, or how many pixels are touched. Tests that need the symbol
 * pictures first ask whether the build carries them, and otherwise leave through leftOutBySetup.
 */
#include "LeftOutBySetup.h"
#include "ui/foundation/SymbolDrawing.h"
#include "ui/foundation/SymbolImageProvider.h"
#include "ui/foundation/TemplateImageProvider.h"

#include <QDir>
#include <QFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// The same colour as %231b1a19 in the request ids, where %23 is the encoded # sign.
const QColor ink(0x1B, 0x1A, 0x19);

// Returns an empty list if the file cannot be opened, which the test on the number of names then
// reports as a failure.
QStringList listedSymbols()
{
    QFile list(QStringLiteral(QUILLMOSS_SYMBOL_LIST));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    QTextStream lines(&list);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        // Blank lines and # lines are skipped, and only the first word counts, so the rest of a
        // line may hold anything.
        if (!line.isEmpty() && !line.startsWith(u'#'))
            names.append(line.section(u' ', 0, 0));
    }
    return names;
}

// A resource folder that does not exist also counts as empty.
bool carriesSymbols()
{
    return !QDir(QStringLiteral(":/Symbols")).isEmpty();
}

// Uses a new provider for each call, so no picture depends on an earlier request. Without a
// requested size, the point size decides the pixels.
QImage symbol(const QString &id, QSize requested = {})
{
    SymbolImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(id, &size, requested);
    EXPECT_EQ(size, image.size());
    // One fixed format lets the tests compare whole images and read pixels alike, whatever format
    // the provider draws in.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Counts a pixel with any opacity at all, so zero means a fully transparent picture.
int paintedPixels(const QImage &image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixelColor(x, y).alpha() > 0;
    }
    return painted;
}

// All the ink laid down: the opacities summed.
int coverage(const QImage &image)
{
    int total = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            total += image.pixelColor(x, y).alpha();
    }
    return total;
}

// Every pixel drawn enough to carry its colour is `color`, and there are some.
::testing::AssertionResult drawnIn(const QImage &image, const QColor &color)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            // Faint edge pixels lose their colour to rounding when premultiplied.
            if (seen.alpha() < 160)
                continue;
            ++drawn;
            if (std::abs(seen.red() - color.red()) > 3 || std::abs(seen.green() - color.green()) > 3
                || std::abs(seen.blue() - color.blue()) > 3)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << seen.name().toStdString();
        }
    }
    // Without this an empty picture would pass, since the loop finds no wrong pixel in it.
    if (drawn == 0)
        return ::testing::AssertionFailure() << "nothing is drawn";
    return ::testing::AssertionSuccess();
}

// Collects the warnings logged while it lives and puts the former message handler back afterwards.
// Messages of other kinds are dropped meanwhile. Only one may live at a time, because the list and
// the saved handler are shared: a second would empty the list and save record itself as the
// handler to restore.
class WarningCounter
{
public:
    WarningCounter()
    {
        s_warnings.clear();
        s_previous = qInstallMessageHandler(record);
    }
    ~WarningCounter() { qInstallMessageHandler(s_previous); }
    const QStringList &warnings() const { return s_warnings; }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_warnings.append(message);
    }
    // Static because Qt's message handler is a plain function and has no object to write to.
    static inline QStringList s_warnings;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

TEST(Symbols, EveryListedSymbolIsAPictureThatDraws)
{
    if (!carriesSymbols())
        return test::leftOutBySetup("symbols");
    const QStringList names = listedSymbols();
    ASSERT_GT(names.size(), 60);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(QStringLiteral(":/Symbols/") + name + QStringLiteral(".svg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QSvgRenderer(file.readAll()).isValid());
        // 16 points in 32 pixels, as on a screen of scale 2.
        EXPECT_TRUE(drawnIn(symbol(name + QStringLiteral("?size=16&color=%231b1a19"), QSize(32, 32)), ink));
    }
    // Nothing is carried that the list does not name.
    EXPECT_EQ(QDir(QStringLiteral(":/Symbols")).count(), qsizetype(names.size()));
}

TEST(Symbols, ASquareOfThePointSizeAtThePixelsAskedFor)
{
    if (!carriesSymbols())
        return test::leftOutBySetup("symbols");
    // Qt Quick asks for the source size times the screen's scale: 11 points at scale 2.
    const QImage chevron = symbol(QStringLiteral("chevron.right?size=11&weight=semibold&color=%231b1a19"), {22, 22});
    EXPECT_EQ(chevron.size(), QSize(22, 22));
    EXPECT_TRUE(drawnIn(chevron, ink));
    EXPECT_EQ(symbol(QStringLiteral("chevron.right?size=11&weight=semibold&color=%231b1a19")).size(), QSize(11, 11));
    // A size between two pixels is rounded up: 8.5 becomes 9.
    EXPECT_EQ(symbol(QStringLiteral("chevron.right?size=8.5")).size(), QSize(9, 9));

    // The colour's opacity is the picture's.
    const QImage faint = symbol(QStringLiteral("xmark?size=24&color=%23801b1a19"));
    // Edge pixels are fainter than the colour itself, so only the strongest pixel shows its
    // opacity. The leading 80 in the colour is hexadecimal for 128 of 255.
    int strongest = 0;
    for (int y = 0; y < faint.height(); ++y) {
        for (int x = 0; x < faint.width(); ++x)
            strongest = std::max(strongest, faint.pixelColor(x, y).alpha());
    }
    EXPECT_NEAR(strongest, 128, 2);
}

TEST(Symbols, HeavierWeightsDrawWiderStrokes)
{
    const struct {
        const char *weight;
        double width;
    } weights[] = {{"regular", 1.75}, {"medium", 2}, {"semibold", 2.25}, {"bold", 2.5}, {"heavy", 2.75}};
    // Starts at zero, so the first weight must lay down some ink and each later one more than the
    // weight before it.
    int previous = 0;
    for (const auto &w : weights) {
        SCOPED_TRACE(w.weight);
        const auto weight = fromRawValue<SymbolWeight>(QString::fromLatin1(w.weight));
        ASSERT_TRUE(weight);
        EXPECT_EQ(SymbolDrawing::strokeWidth(*weight), w.width);
        // The widths are checked even without the pictures; only the drawing needs them.
        if (!carriesSymbols())
            continue;
        // Summed opacities, not a count of pixels, because a slightly wider stroke may only deepen
        // edge pixels that were already touched.
        const int painted = coverage(symbol(QStringLiteral("xmark?size=48&weight=") + QString::fromLatin1(w.weight)));
        EXPECT_GT(painted, previous);
        previous = painted;
    }
    // A weight the symbols do not know draws regular.
    if (carriesSymbols()) {
        EXPECT_EQ(symbol(QStringLiteral("xmark?size=48&weight=ultralight")),
                  symbol(QStringLiteral("xmark?size=48&weight=regular")));
    }
}

TEST(Symbols, AFilledSymbolFillsItsShapeAndCutsItsMarksOut)
{
    if (!carriesSymbols())
        return test::leftOutBySetup("symbols");
    // 48 pixels: two per unit of the icons' grid.
    const QImage filled = symbol(QStringLiteral("xmark.circle.fill?size=48"));
    const QImage plain = symbol(QStringLiteral("xmark?size=48"));
    // Inside the circle, off the cross: filled, where the cross alone draws nothing.
    EXPECT_EQ(filled.pixelColor(24, 10).alpha(), 255);
    // The same pixel as in the filled picture, so its ink there comes from the circle and not from
    // the cross.
    EXPECT_EQ(plain.pixelColor(24, 10).alpha(), 0);
    // Where the cross's strokes cross: cut out of the fill.
    EXPECT_EQ(filled.pixelColor(24, 24).alpha(), 0);
    // Outside the circle: nothing.
    EXPECT_EQ(filled.pixelColor(1, 1).alpha(), 0);

    // A mark outside the shape stays a stroke: the lock's shackle above its body, open inside.
    const QImage lock = symbol(QStringLiteral("lock.fill?size=48"));
    EXPECT_EQ(lock.pixelColor(24, 32).alpha(), 255); // the body, filled
    EXPECT_EQ(lock.pixelColor(14, 16).alpha(), 255); // the shackle's left leg
    EXPECT_EQ(lock.pixelColor(24, 14).alpha(), 0);   // inside the shackle
    // Shapes side by side are each filled.
    const QImage pause = symbol(QStringLiteral("pause.fill?size=48"));
    // The two bars are probed 9 pixels either side of the middle column, 24, which must stay
    // clear.
    EXPECT_EQ(pause.pixelColor(15, 24).alpha(), 255);
    EXPECT_EQ(pause.pixelColor(33, 24).alpha(), 255);
    EXPECT_EQ(pause.pixelColor(24, 24).alpha(), 0);
}

TEST(Symbols, AnUnknownNameDrawsNothingAndWarnsOnce)
{
    // Stands before the provider is used, so that the first request's warning is caught.
    const WarningCounter counter;
    SymbolImageProvider provider;
    QSize size;
    for (int i = 0; i < 2; ++i) {
        const QImage image = provider.requestImage(QStringLiteral("no.such.symbol?size=11"), &size, {22, 22});
        // A missing symbol still gives a picture of the size asked for, only transparent.
        EXPECT_EQ(size, QSize(22, 22));
        EXPECT_EQ(paintedPixels(image.convertToFormat(QImage::Format_ARGB32)), 0);
    }
    // The same provider was asked twice for the same name, so the second request must stay silent.
    ASSERT_EQ(counter.warnings().size(), 1);
    EXPECT_TRUE(counter.warnings().first().contains(u"no.such.symbol")) << counter.warnings().first().toStdString();

    // A name is never a way out of the symbols' folder.
    const QImage outside = provider.requestImage(QStringLiteral("../Assets/Logo?size=11"), &size, {});
    EXPECT_EQ(size, QSize(11, 11));
    EXPECT_EQ(paintedPixels(outside.convertToFormat(QImage::Format_ARGB32)), 0);
    // The second name brings its own warning: silence is kept for each name, not for all after the
    // first.
    EXPECT_EQ(counter.warnings().size(), 2);
}

TEST(TemplateImages, TheLogoKeepsItsProportionsInTheColourAskedFor)
{
    TemplateImageProvider provider;
    QSize size;
    const QImage logo = provider.requestImage(QStringLiteral("Logo?color=%231b1a19"), &size, {0, 80})
                            .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(size.height(), 80);
    // Only the height was given, so the width follows from the proportions 239 to 48: 80 * 239 /
    // 48 is 398 in whole numbers, with one pixel left for rounding.
    EXPECT_NEAR(size.width(), 80 * 239 / 48, 1);
    EXPECT_TRUE(drawnIn(logo, ink));

    // Starts with an empty list after the logo is drawn, so the one warning expected belongs to
    // the missing image.
    const WarningCounter counter;
    const QImage missing = provider.requestImage(QStringLiteral("Nothing"), &size, {0, 40});
    EXPECT_EQ(paintedPixels(missing.convertToFormat(QImage::Format_ARGB32)), 0);
    EXPECT_EQ(counter.warnings().size(), 1);
}
