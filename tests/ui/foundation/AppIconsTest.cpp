#include "CountingWorkspaceIcons.h"
#include "SolidPng.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/FakeTools.h"
#include "support/FakeUrlHandlers.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/foundation/AppIconImages.h"
#include "ui/foundation/AppStoreIcon.h"
#include "ui/foundation/BundleWorkspaceIcons.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

using namespace quillmoss;

namespace {

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    char word[4];
    qToBigEndian(value, word);
    bytes.append(word, 4);
}

// An ICNS file as a Mac's icons are: several PNG images, each under the type of its size.
struct IcnsImage {
    const char *type;
    int side;
    QColor color;
};

QByteArray icnsOf(const QList<IcnsImage> &images)
{
    QByteArray body;
    for (const IcnsImage &image : images) {
        const QByteArray png = test::solidPng(image.side, image.color);
        body.append(image.type, 4);
        appendBigEndian(body, quint32(8 + png.size()));
        body.append(png);
    }
    QByteArray file("icns");
    appendBigEndian(file, quint32(8 + body.size()));
    return file + body;
}

const QColor small(0xD0, 0x30, 0x30);
const QColor medium(0x30, 0x40, 0xD0);
const QColor large(0x20, 0xA0, 0x50);
const QColor largest(0x60, 0x20, 0x80);

const QList<IcnsImage> macIcons = {
    {"icp4", 16, small}, {"ic12", 64, medium}, {"ic10", 1024, largest}, {"ic08", 256, large}};

QColor middleOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

std::shared_ptr<AppIconImages> countedIcons(std::shared_ptr<test::CountingWorkspaceIcons> &workspace)
{
    workspace = std::make_shared<test::CountingWorkspaceIcons>();
    return std::make_shared<AppIconImages>(workspace);
}

} // namespace

TEST(AppIconKey, ThePathAndTheWholePointsOfTheSize)
{
    EXPECT_EQ(appIconKey("/A.app", 24.0), "/A.app@24");
    EXPECT_EQ(appIconKey("/A.app", 24.7), "/A.app@24");
    EXPECT_EQ(appIconKey("/Applications/My App.app", 18), "/Applications/My App.app@18");
}

TEST(AppIconImage, DrawsTwiceThePixelsOnceAndAnswersFromTheCacheAfter)
{
    std::shared_ptr<test::CountingWorkspaceIcons> workspace;
    const auto icons = countedIcons(workspace);
    const QImage first = QCoro::waitFor(appIconImage(icons, "/Applications/Notes.app", 18));
    const QImage second = QCoro::waitFor(appIconImage(icons, "/Applications/Notes.app", 18));
    EXPECT_EQ(first.size(), QSize(36, 36));
    EXPECT_EQ(first.devicePixelRatio(), 2);
    EXPECT_EQ(first.deviceIndependentSize(), QSizeF(18, 18));
    EXPECT_EQ(second.cacheKey(), first.cacheKey());
    EXPECT_EQ(workspace->requests(), 1);
    EXPECT_EQ(icons->cache().count(), 1);
    EXPECT_EQ(icons->cache().totalCost(), 36 * 36 * 4);

    // 24.7 shares the key of 24 and draws 49 pixels, as the first to ask draws it; 32 is another.
    const QImage fractional = QCoro::waitFor(appIconImage(icons, "/Applications/Notes.app", 24.7));
    EXPECT_EQ(fractional.size(), QSize(49, 49));
    EXPECT_EQ(QCoro::waitFor(appIconImage(icons, "/Applications/Notes.app", 24)).cacheKey(), fractional.cacheKey());
    EXPECT_EQ(QCoro::waitFor(appIconImage(icons, "/Applications/Notes.app", 32)).size(), QSize(64, 64));
    EXPECT_EQ(workspace->requests(), 3);
}

TEST(AppIconImage, ASizeThatIsNoIconSizeAnswersTheWorkspaceIconUncached)
{
    std::shared_ptr<test::CountingWorkspaceIcons> workspace;
    const auto icons = countedIcons(workspace);
    for (const double size :
         {1e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -24.0, 0.5, 1024.5}) {
        SCOPED_TRACE(size);
        const QImage image = QCoro::waitFor(appIconImage(icons, "/Applications/Notes.app", size));
        // The workspace's own picture, at its own size.
        EXPECT_EQ(image.size(), QSize(64, 64));
        EXPECT_EQ(icons->cache().count(), 0);
    }
    EXPECT_EQ(QCoro::waitFor(appIconImage(icons, "/Applications/Notes.app", 1)).size(), QSize(2, 2));
    EXPECT_EQ(icons->cache().count(), 1);
}

TEST(AppIconImage, AMissingBundleGetsTheGenericIconCachedLikeAnyOther)
{
    const auto icons = std::make_shared<AppIconImages>(std::make_shared<BundleWorkspaceIcons>());
    const QString missing = test::testRoot() + "/Applications/Gone.app";
    const QImage image = QCoro::waitFor(appIconImage(icons, missing, 18));
    ASSERT_EQ(image.size(), QSize(36, 36));
    QImage expected = BundleWorkspaceIcons::genericIcon(36).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(2);
    EXPECT_EQ(image, expected);
    EXPECT_TRUE(icons->cache().image(appIconKey(missing, 18)).has_value());
}

TEST(IconCache, OneMoreThanItHoldsDropsTheLeastRecentlyUsed)
{
    IconCache cache;
    const QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 160; ++i)
        cache.insert(QString::number(i), image, 64);
    EXPECT_EQ(cache.count(), 160);
    // Looking an entry up makes it the most recent: the next oldest goes first.
    ASSERT_TRUE(cache.image("0"));
    cache.insert("160", image, 64);
    EXPECT_EQ(cache.count(), 160);
    EXPECT_TRUE(cache.image("0"));
    EXPECT_FALSE(cache.image("1"));
    EXPECT_TRUE(cache.image("160"));

    // The bytes are a limit too: three 4 MiB icons fill it, a fourth drops the oldest three
    // of the small ones and the first big one.
    IconCache bytes;
    for (int i = 0; i < 3; ++i)
        bytes.insert(QString::number(i), image, 4 * 1024 * 1024);
    EXPECT_EQ(bytes.totalCost(), 12'582'912);
    bytes.insert("3", image, 1);
    EXPECT_FALSE(bytes.image("0"));
    EXPECT_EQ(bytes.count(), 3);
    // An icon too big for the whole cache is not kept, and drops nothing.
    bytes.insert("huge", image, 12'582'913);
    EXPECT_FALSE(bytes.image("huge"));
    EXPECT_EQ(bytes.count(), 3);
}

TEST(BundleWorkspaceIcons, ABundleShowsTheIconItsInfoPlistNames)
{
    const QString folder = test::testRoot() + "/Applications";
    const QImage generic = BundleWorkspaceIcons::genericIcon(36);
    const struct {
        const char *what;
        std::optional<PropertyValue> iconFile;
        QByteArray iconBytes;
        std::optional<QColor> shown; // none: the generic icon
    } cases[] = {
        {"a name without its extension", PropertyValue("AppIcon"), icnsOf(macIcons), medium},
        {"a name with its extension", PropertyValue("AppIcon.icns"), icnsOf(macIcons), medium},
        {"a PNG under the name of an ICNS", PropertyValue("AppIcon"), test::solidPng(40, small), small},
        {"a name that climbs out of the resources", PropertyValue("../AppIcon"), icnsOf(macIcons), {}},
        {"a name in a subfolder", PropertyValue("Sub/AppIcon"), icnsOf(macIcons), {}},
        {"no icon named", {}, icnsOf(macIcons), {}},
        {"a number for a name", PropertyValue(7), icnsOf(macIcons), {}},
        {"an icon file that is no picture", PropertyValue("AppIcon"), QByteArray(5000, 'x'), {}},
        {"an icon file cut short", PropertyValue("AppIcon"), icnsOf(macIcons).left(300), {}},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::AppBundleBuilder builder(QStringLiteral("App%1").arg(made++));
        if (c.iconFile)
            builder.set("CFBundleIconFile", *c.iconFile);
        // Where each name would lead: the resources, the bundle's Contents and a subfolder.
        builder.resource("AppIcon.icns", c.iconBytes).resource("Sub/AppIcon.icns", c.iconBytes);
        const QString bundle = builder.build(folder);
        test::writeFile(bundle + "/Contents/AppIcon.icns", c.iconBytes);
        const QImage icon = BundleWorkspaceIcons().icon(bundle, 36);
        if (c.shown) {
            EXPECT_EQ(middleOf(icon), *c.shown);
        } else {
            EXPECT_EQ(icon, generic);
        }
    }
}

TEST(BundleWorkspaceIcons, TheImageChosenIsTheSmallestThatCoversThePixelsAsked)
{
    const QString bundle = test::AppBundleBuilder("Sizes")
                               .set("CFBundleIconFile", PropertyValue("AppIcon"))
                               .resource("AppIcon.icns", icnsOf(macIcons))
                               .build(test::testRoot() + "/Applications");
    const struct {
        int pixels;
        QColor shown;
        int side;
    } cases[] = {{16, small, 16},      {36, medium, 64},   {64, medium, 64},     {65, large, 256},
                 {300, largest, 1024}, {0, largest, 1024}, {4000, largest, 1024}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels);
        const QImage icon = BundleWorkspaceIcons().icon(bundle, c.pixels);
        EXPECT_EQ(middleOf(icon), c.shown);
        EXPECT_EQ(icon.width(), c.side);
    }
}

TEST(BundleWorkspaceIcons, AnIconThatIsNoRegularFileIsNotReadAndTheGenericOneShows)
{
    const QString bundle = test::AppBundleBuilder("Fifo")
                               .set("CFBundleIconFile", PropertyValue("AppIcon"))
                               .build(test::testRoot() + "/Applications");
    const QString resource = bundle + "/Contents/Resources/AppIcon.icns";
    test::writeFile(bundle + "/Contents/Resources/.keep", {});
    ASSERT_EQ(::mkfifo(QFile::encodeName(resource).constData(), 0600), 0);
    EXPECT_EQ(BundleWorkspaceIcons().icon(bundle, 36), BundleWorkspaceIcons::genericIcon(36));
}

TEST(BundleWorkspaceIcons, ADesktopEntryShowsThePictureItsIconKeyNames)
{
    const QString data = test::testHome() + "/.local/share";
    const QString picture = test::testRoot() + "/pictures/store.png";
    test::writeFile(picture, test::solidPng(48, medium));
    test::writeFile(data + "/icons/hicolor/256x256/apps/quillmoss-test-store.png", test::solidPng(256, large));
    const struct {
        const char *what;
        QByteArray entry;
        std::optional<QColor> shown;
    } cases[] = {
        {"a picture's path", "[Desktop Entry]\nName=Store\nIcon=" + QFile::encodeName(picture) + "\n", medium},
        {"an icon of the theme", "[Desktop Entry]\nName=Store\nIcon = quillmoss-test-store\n", large},
        {"a name that climbs out of the icon folders", "[Desktop Entry]\nIcon=../../../../pictures/store\n", {}},
        {"an icon of another group only",
         "[Desktop Entry]\nName=Store\n[Desktop Action Open]\nIcon=" + QFile::encodeName(picture) + "\n",
         {}},
        {"a localized icon only", "[Desktop Entry]\nIcon[de]=" + QFile::encodeName(picture) + "\n", {}},
        {"an icon nowhere", "[Desktop Entry]\nIcon=quillmoss-test-missing\n", {}},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString entry = data + QStringLiteral("/applications/store%1.desktop").arg(made++);
        test::writeFile(entry, c.entry);
        const QImage icon = BundleWorkspaceIcons().icon(entry, 36);
        if (c.shown) {
            EXPECT_EQ(middleOf(icon), *c.shown);
        } else {
            EXPECT_EQ(icon, BundleWorkspaceIcons::genericIcon(36));
        }
    }
}

TEST(AppStoreAppIcon, TheIconOfTheApplicationThatTakesAppStoreLinks)
{
    const QString picture = test::testRoot() + "/pictures/store.png";
    test::writeFile(picture, test::solidPng(64, medium));
    const QString entry = test::testHome() + "/.local/share/applications/store.desktop";
    test::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Store\nIcon=" + QFile::encodeName(picture) + "\n");
    const auto icons = std::make_shared<AppIconImages>(std::make_shared<BundleWorkspaceIcons>());

    test::FakeUrlHandlers handlers;
    handlers.set("macappstore", entry);
    const std::optional<QImage> icon = QCoro::waitFor(appStoreAppIcon(icons, handlers));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(36, 36));
    EXPECT_EQ(middleOf(*icon), medium);
    EXPECT_TRUE(icons->cache().image(entry + "@18"));

    EXPECT_FALSE(QCoro::waitFor(appStoreAppIcon(icons, test::FakeUrlHandlers())));
}

TEST(AppStoreAppIcon, TheDesktopsHandlerIsAskedOfXdgMime)
{
    const QString picture = test::testRoot() + "/pictures/store.png";
    test::writeFile(picture, test::solidPng(64, large));
    test::writeFile(test::testHome() + "/.local/share/applications/store.desktop",
                    "[Desktop Entry]\nName=Store\nIcon=" + QFile::encodeName(picture) + "\n");
    test::FakeTools tools;
    const test::ScopedEnv path("PATH", tools.binPath() + ":" + qEnvironmentVariable("PATH"));
    const auto icons = std::make_shared<AppIconImages>(std::make_shared<BundleWorkspaceIcons>());
    const struct {
        const char *what;
        QByteArray answer;
        int exitCode;
        bool found;
    } cases[] = {
        {"a handler", "store.desktop\n", 0, true},
        {"no handler", "", 0, false},
        {"a failing xdg-mime", "store.desktop\n", 3, false},
        {"a path for an entry", "../../../../etc/store.desktop\n", 0, false},
        {"no desktop entry", "store\n", 0, false},
        {"an entry that is missing", "elsewhere.desktop\n", 0, false},
    };
    int calls = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tools.add("xdg-mime", {.standardOutput = c.answer, .exitCode = c.exitCode});
        const std::unique_ptr<UrlHandlers> handlers = UrlHandlers::desktop();
        const std::optional<QImage> icon = QCoro::waitFor(appStoreAppIcon(icons, *handlers));
        EXPECT_EQ(icon.has_value(), c.found);
        if (icon) {
            EXPECT_EQ(middleOf(*icon), large);
        }
        ASSERT_EQ(tools.calls("xdg-mime").size(), ++calls);
        EXPECT_EQ(tools.calls("xdg-mime").last(), QStringList({"query", "default", "x-scheme-handler/macappstore"}));
    }
    // Without xdg-mime nothing is asked and nothing found.
    EXPECT_FALSE(QCoro::waitFor(appStoreAppIcon(icons, *UrlHandlers::desktop(QString()))));
}
