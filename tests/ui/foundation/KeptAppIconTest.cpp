/*
 * Builds two app bundles, one that names an icon and one that doesn't, and checks the PNG that
 * keptAppIconPng returns for each: same size and alpha channel, different picture.
 */
#include "SolidPng.h"
#include "support/AppBundleBuilder.h"
#include "support/TestEnvironment.h"
#include "ui/foundation/KeptAppIconRenderer.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

TEST(KeptAppIcon, TheBundlesIconIsDrawnAt128PixelsRgbaElseTheGenericOne)
{
    const QString painted = AppBundleBuilder("Painted")
                                .set("CFBundleIconFile", PropertyValue(QStringLiteral("AppIcon")))
                                .resource("AppIcon.icns", solidPng(512, Qt::red))
                                .build(testRoot());
    const QString plain = AppBundleBuilder("Plain").build(testRoot());

    const QImage icon = QImage::fromData(keptAppIconPng(painted), "PNG");
    const QImage generic = QImage::fromData(keptAppIconPng(plain), "PNG");

    for (const QImage &image : {icon, generic}) {
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(128, 128));
        EXPECT_TRUE(image.hasAlphaChannel());
    }
    // The source is 512 pixels of plain red, so the centre stays red after scaling to 128. The
    // bundle without an icon must show something else there.
    EXPECT_EQ(icon.pixelColor(64, 64), QColor(Qt::red));
    EXPECT_NE(generic.pixelColor(64, 64), QColor(Qt::red));
}

} // namespace
