#include "download/ArchiveFormat.h"
#include "records/FolderListing.h"
#include "support/AppBundleBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;
using Nested = ArchiveFormat::Nested;
using test::AppBundleBuilder;

namespace {

// A fresh folder under the test's root, with `files` (relative paths) written in it; a path
// ending in "/" is a folder.
QString makeTree(const QString &name, const QStringList &files)
{
    const QString root = test::testRoot() + u'/' + name;
    QDir().mkpath(root);
    for (const QString &file : files) {
        if (file.endsWith(u'/'))
            QDir().mkpath(root + u'/' + file);
        else
            test::writeFile(root + u'/' + file, "x");
    }
    return root;
}

bool link(const QString &target, const QString &path)
{
    return QFile::link(target, path);
}

QString app(const QString &folder, const QString &name, const QString &identifier)
{
    return AppBundleBuilder(name).identifier(identifier).build(folder);
}

} // namespace

TEST(ArchiveFormatSearch, FindsANestedInstallerPackageBeforeAnyDiskImage)
{
    const QString root = test::testRoot();
    const struct {
        const char *name;
        QStringList files;
        std::optional<Nested> found;
    } cases[] = {
        {"image at the top, package a folder down",
         {"Image.dmg", "sub/Installer.pkg"},
         Nested{Nested::Kind::package, "/1/sub/Installer.pkg"}},
        {"two packages: the first name in plain text order",
         {"b.pkg", "A.mpkg", "a.pkg"},
         Nested{Nested::Kind::package, "/2/A.mpkg"}},
        {"a folder's own entries before its subfolders",
         {"a/deep.pkg", "z.PKG"},
         Nested{Nested::Kind::package, "/3/z.PKG"}},
        {"bundles and resource forks are not looked into",
         {"Foo.app/Contents/Inner.pkg", "__MACOSX/Ghost.pkg", "Lib.framework/x.dmg", "data/Image.dmg"},
         Nested{Nested::Kind::diskImage, "/4/data/Image.dmg"}},
        {"three folders down at most",
         {"1/2/3/4/Deep.pkg", "1/2/3/Image.dmg"},
         Nested{Nested::Kind::diskImage, "/5/1/2/3/Image.dmg"}},
        {"nothing", {"readme.txt", "docs/"}, std::nullopt},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = makeTree(QString::number(++index), c.files);
        auto expected = c.found;
        if (expected)
            expected->path = root + expected->path;
        const auto found = ArchiveFormat::findNested(folder, ArchiveFormat::nestedDepth);
        EXPECT_EQ(found.has_value(), expected.has_value());
        if (found && expected) {
            EXPECT_EQ(found->kind, expected->kind);
            EXPECT_EQ(found->path, expected->path);
        }
    }
}

TEST(ArchiveFormatSearch, ALinkIsNeverTakenForAnInstaller)
{
    const QString outside = makeTree(QStringLiteral("outside"), {"Real.pkg", "Real.dmg", "folder/Inner.pkg"});
    const QString folder = makeTree(QStringLiteral("download"), {});
    ASSERT_TRUE(link(outside + QStringLiteral("/Real.pkg"), folder + QStringLiteral("/Setup.pkg")));
    ASSERT_TRUE(link(outside + QStringLiteral("/Real.dmg"), folder + QStringLiteral("/Image.dmg")));
    ASSERT_TRUE(link(outside + QStringLiteral("/folder"), folder + QStringLiteral("/linked")));
    EXPECT_FALSE(ArchiveFormat::findNested(folder, ArchiveFormat::nestedDepth));

    QStringList found;
    int visited = 0;
    ArchiveFormat::collectPackages(folder, 0, ArchiveFormat::packageMaxDepth, found, visited,
                                   ArchiveFormat::packageVisitLimit);
    EXPECT_TRUE(found.isEmpty()) << found.join(u' ').toStdString();
}

TEST(ArchiveFormatSearch, ResolvesAPackagePathOnlyInsideTheRoot)
{
    const QString outside = makeTree(QStringLiteral("outside"), {"Evil.pkg"});
    const QString root = makeTree(QStringLiteral("volume"), {"Packages/Real.pkg", "Image.dmg"});
    link(outside + QStringLiteral("/Evil.pkg"), root + QStringLiteral("/Packages/Escape.pkg"));
    link(QStringLiteral("Real.pkg"), root + QStringLiteral("/Packages/Alias.pkg"));
    const QString real = QDir(root).canonicalPath() + QStringLiteral("/Packages/Real.pkg");
    const struct {
        const char *path;
        std::optional<QString> resolved;
    } cases[] = {
        {"Packages/Real.pkg", real},
        {"Packages//Real.PKG", std::nullopt}, // names are looked up as written
        {"./Packages//Real.pkg", real},
        {"Packages/Alias.pkg", real},
        {"/Packages/Real.pkg", std::nullopt},
        {"Packages/../Packages/Real.pkg", std::nullopt},
        {"Image.dmg", std::nullopt},
        {"Packages/Escape.pkg", std::nullopt},
        {"Packages/Missing.pkg", std::nullopt},
        {"", std::nullopt},
        {"///", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArchiveFormat::resolveInside(QString::fromLatin1(c.path), root), c.resolved) << c.path;
}

TEST(ArchiveFormatSearch, CollectsPackagesUntilTwoAreFound)
{
    const struct {
        const char *name;
        QStringList files;
        int found;
    } cases[] = {
        {"one, below the top", {"a/b/Only.pkg", "a/readme"}, 1},
        {"two, side by side", {"x/One.pkg", "y/Two.mpkg", "z/Three.pkg"}, 2},
        {"inside a package is not looked into", {"Outer.pkg/Contents/Inner.pkg"}, 1},
        {"six folders down at most", {"1/2/3/4/5/6/Deep.pkg", "1/2/3/4/5/6/7/Deeper.pkg"}, 1},
        {"resource forks are left out", {"__MACOSX/x/._Setup.pkg"}, 0},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = makeTree(QStringLiteral("c%1").arg(++index), c.files);
        QStringList found;
        int visited = 0;
        ArchiveFormat::collectPackages(folder, 0, ArchiveFormat::packageMaxDepth, found, visited,
                                       ArchiveFormat::packageVisitLimit);
        EXPECT_EQ(found.size(), c.found) << found.join(u' ').toStdString();
    }

    // The visit limit ends the walk before a package that lies beyond it.
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many.append(QStringLiteral("a/file%1").arg(i));
    const QString folder = makeTree(QStringLiteral("limit"), many + QStringList{QStringLiteral("b/Late.pkg")});
    QStringList found;
    int visited = 0;
    ArchiveFormat::collectPackages(folder, 0, ArchiveFormat::packageMaxDepth, found, visited, 20);
    EXPECT_TRUE(found.isEmpty());
}

TEST(ArchiveFormatSearch, FindsAppsInNameOrderAndNamesAnotherOne)
{
    const QString folder = makeTree(QStringLiteral("apps"), {});
    app(folder, QStringLiteral("Zed"), QStringLiteral("com.example.zed"));
    app(folder + QStringLiteral("/Extras"), QStringLiteral("Beta"), QStringLiteral("com.example.beta"));
    app(folder, QStringLiteral("Notes"), QStringLiteral("com.example.notes"));
    app(folder + QStringLiteral("/__MACOSX"), QStringLiteral("Alpha"), QStringLiteral("com.example.ghost"));
    app(folder + QStringLiteral("/Notes.app/Contents/Helpers"), QStringLiteral("Inner"), QStringLiteral("x"));
    app(folder + QStringLiteral("/Kit.framework"), QStringLiteral("Hidden"), QStringLiteral("x"));
    link(folder + QStringLiteral("/Notes.app"), folder + QStringLiteral("/Linked.app"));

    const QStringList apps = ArchiveFormat::findApps(folder, ArchiveFormat::appVisitLimit);
    EXPECT_EQ(apps,
              (QStringList{folder + QStringLiteral("/__MACOSX/Alpha.app"), folder + QStringLiteral("/Extras/Beta.app"),
                           folder + QStringLiteral("/Notes.app"), folder + QStringLiteral("/Zed.app")}));
    // The first by name whose identifier differs, apps inside "__MACOSX" aside.
    EXPECT_EQ(ArchiveFormat::otherAppName(folder, QStringLiteral("com.example.notes")), QStringLiteral("Beta"));
    EXPECT_EQ(ArchiveFormat::otherAppName(folder, QStringLiteral("com.example.beta")), QStringLiteral("Notes"));

    const QString single = makeTree(QStringLiteral("single"), {});
    app(single, QStringLiteral("My.Tool"), QStringLiteral("com.example.tool"));
    EXPECT_EQ(ArchiveFormat::otherAppName(single, QStringLiteral("com.example.tool")), std::nullopt);
    EXPECT_EQ(ArchiveFormat::otherAppName(single, QStringLiteral("com.example.other")), QStringLiteral("My.Tool"));
    EXPECT_TRUE(ArchiveFormat::findApps(test::testRoot() + QStringLiteral("/missing"), 10).isEmpty());
}

TEST(ArchiveFormatSearch, AnAppBeyondTheVisitLimitIsNotFound)
{
    const QString folder = makeTree(QStringLiteral("crowded"), {"first/", "second/"});
    // Whichever folder the file system lists first gets the crowd, the other the app.
    const QString first = folder + u'/' + FolderListing::read(folder).entries().first().name;
    const QString second =
        folder + (first.endsWith(QStringLiteral("first")) ? QStringLiteral("/second") : QStringLiteral("/first"));
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(test::writeFile(first + QStringLiteral("/f%1").arg(i), {}));
    app(second, QStringLiteral("Late"), QStringLiteral("com.example.late"));
    EXPECT_TRUE(ArchiveFormat::findApps(folder, ArchiveFormat::appVisitLimit).isEmpty());
    EXPECT_EQ(ArchiveFormat::findApps(folder, 5003).size(), 1);
}

TEST(ArchiveFormatSearch, ReadsABundleIdentifierOnlyFromADictionaryOfText)
{
    const QString folder = makeTree(QStringLiteral("ids"), {});
    const QString binary = AppBundleBuilder(QStringLiteral("Binary"))
                               .identifier(QStringLiteral("com.example.binary"))
                               .infoPlistFormat(PropertyList::Format::Binary)
                               .build(folder);
    EXPECT_EQ(ArchiveFormat::bundleIdentifier(binary), QStringLiteral("com.example.binary"));
    const QString number = AppBundleBuilder(QStringLiteral("Number"))
                               .set(QStringLiteral("CFBundleIdentifier"), PropertyValue(42))
                               .build(folder);
    EXPECT_EQ(ArchiveFormat::bundleIdentifier(number), std::nullopt);
    const QString broken = folder + QStringLiteral("/Broken.app");
    test::writeFile(broken + QStringLiteral("/Contents/Info.plist"), "<plist><array>");
    EXPECT_EQ(ArchiveFormat::bundleIdentifier(broken), std::nullopt);
    EXPECT_EQ(ArchiveFormat::bundleIdentifier(folder + QStringLiteral("/None.app")), std::nullopt);
}
