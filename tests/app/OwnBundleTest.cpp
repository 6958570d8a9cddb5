#include "app/OwnBundle.h"

#include "model/ModelUtilities.h"
#include "support/AppBundleBuilder.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

TEST(OwnBundle, TheProgramIsEdition152)
{
    EXPECT_EQ(appVersionString(), u"1.5.2"_s);
    const OwnBundle built{std::nullopt, OwnBundle::builtInfo()};
    EXPECT_EQ(built.string(u"CFBundleShortVersionString"_s), u"1.5.2"_s);
    EXPECT_EQ(built.string(u"CFBundleIdentifier"_s), u"com.tidalsparrow.quillmoss"_s);
    EXPECT_TRUE(built.string(u"CFBundleVersion"_s));
    // An empty build setting leaves its key out rather than naming an empty feed or key.
    for (const QString &key : {u"SUFeedURL"_s, u"SUPublicEDKey"_s}) {
        if (built.info.contains(key)) {
            EXPECT_FALSE(built.string(key).value_or(QString()).isEmpty());
        }
    }
}

TEST(OwnBundle, ReadsTheEnclosingBundleOnlyFromItsMainExecutablesFolder)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bundle = AppBundleBuilder(u"Quillmoss"_s)
                               .identifier(u"com.tidalsparrow.quillmoss"_s)
                               .shortVersion(u"1.5.3"_s)
                               .set(u"SUFeedURL"_s, PropertyValue(u"https://example.com/q.xml"_s))
                               .build(folder.path());

    const OwnBundle inside = OwnBundle::find(bundle + u"/Contents/MacOS"_s);
    EXPECT_EQ(inside.path, bundle);
    EXPECT_EQ(inside.string(u"CFBundleShortVersionString"_s), u"1.5.3"_s);
    EXPECT_EQ(inside.string(u"SUFeedURL"_s), u"https://example.com/q.xml"_s);

    for (const QString &elsewhere : {folder.path(), bundle + u"/Contents/Helpers"_s}) {
        const OwnBundle built = OwnBundle::find(elsewhere);
        EXPECT_EQ(built.path, std::nullopt);
        EXPECT_EQ(built.info, OwnBundle::builtInfo());
    }

    ASSERT_TRUE(writeFile(bundle + u"/Contents/Info.plist"_s, "not a property list"));
    const OwnBundle broken = OwnBundle::find(bundle + u"/Contents/MacOS"_s);
    EXPECT_EQ(broken.path, bundle);
    EXPECT_TRUE(broken.info.isEmpty());
}
