#include "records/UpdatePolicy.h"
#include "records/InstalledApp.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

void makeFolder(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

InstalledApp appAt(const QString &path, const QString &identifier = u"com.example.Foo"_s)
{
    InstalledApp app;
    app.bundleIdentifier = identifier;
    app.name = u"Foo"_s;
    app.path = fileUrl(path);
    app.shortVersion = u"1.0"_s;
    return app;
}

} // namespace

TEST(UpdatePolicy, SetappMarkerInIdentifierIgnoresLetterCase)
{
    const QString home = test::testHome();
    const QUrl plain = fileUrl(test::systemRoot() + u"/Applications/Foo.app"_s);
    EXPECT_TRUE(UpdatePolicy::isSetappApp(u"com.example.Foo-Setapp"_s, plain, home));
    EXPECT_TRUE(UpdatePolicy::isSetappApp(u"com.example.foo-setapp.helper"_s, plain, home));
    EXPECT_FALSE(UpdatePolicy::isSetappApp(u"com.example.FooSetapp"_s, plain, home));
    EXPECT_FALSE(UpdatePolicy::isSetappApp(u"com.example.Foo"_s, plain, home));
}

TEST(UpdatePolicy, SetappFoldersContainAppsByWholeComponents)
{
    const QString root = test::systemRoot();
    const QString home = test::testHome();
    makeFolder(root + u"/Applications/Setapp/Foo.app/Contents"_s);
    makeFolder(home + u"/Applications/Setapp/Sub/Foo.app"_s);
    makeFolder(root + u"/Applications/SetappExtras/Foo.app"_s);

    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {root + u"/Applications/Setapp/Foo.app"_s, true},
        {root + u"/Applications/Setapp/Foo.app/Contents"_s, true},
        {root + u"/Applications/Setapp/Missing.app"_s, true},
        {home + u"/Applications/Setapp/Sub/Foo.app"_s, true},
        {root + u"/Applications/Setapp"_s, false},
        {root + u"/Applications/Setapp/"_s, false},
        {home + u"/Applications/Setapp"_s, false},
        {root + u"/Applications/SetappExtras/Foo.app"_s, false},
        {root + u"/Applications/Setapp/../Foo.app"_s, false},
        {root + u"/Applications/Other/../Setapp/Foo.app"_s, true},
        {root + u"/Applications/setapp/Foo.app"_s, false},
        {home + u"/Setapp/Foo.app"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdatePolicy::isSetappApp(u"com.example.Foo"_s, fileUrl(c.path), home), c.expected)
            << c.path.toStdString();

    // The user's folder is the one under the home folder the caller passes.
    EXPECT_FALSE(UpdatePolicy::isSetappApp(u"com.example.Foo"_s, fileUrl(home + u"/Applications/Setapp/Sub/Foo.app"_s),
                                           test::testRoot() + u"/elsewhere"_s));
    EXPECT_FALSE(UpdatePolicy::isSetappApp(u"com.example.Foo"_s,
                                           QUrl(u"https://example.com/Applications/Setapp/Foo.app"_s), home));
}

TEST(UpdatePolicy, SymbolicLinksAreFollowed)
{
    const QString root = test::systemRoot();
    const QString home = test::testHome();
    makeFolder(root + u"/Applications/Setapp/Foo.app"_s);
    ASSERT_TRUE(QFile::link(root + u"/Applications/Setapp/Foo.app"_s, root + u"/Applications/Foo.app"_s));
    EXPECT_TRUE(UpdatePolicy::isSetappApp(u"com.example.Foo"_s, fileUrl(root + u"/Applications/Foo.app"_s), home));

    // A user folder that is a link elsewhere still holds the apps found at its target.
    makeFolder(test::testRoot() + u"/shared/Setapp/Bar.app"_s);
    makeFolder(home + u"/Applications"_s);
    ASSERT_TRUE(QFile::link(test::testRoot() + u"/shared/Setapp"_s, home + u"/Applications/Setapp"_s));
    EXPECT_TRUE(
        UpdatePolicy::isSetappApp(u"com.example.Bar"_s, fileUrl(test::testRoot() + u"/shared/Setapp/Bar.app"_s), home));
    EXPECT_TRUE(
        UpdatePolicy::isSetappApp(u"com.example.Bar"_s, fileUrl(home + u"/Applications/Setapp/Bar.app"_s), home));
}

TEST(UpdatePolicy, ManagedWhenTheRecordOrTheTestSaysSo)
{
    const QString root = test::systemRoot();
    InstalledApp named = appAt(root + u"/Applications/Foo.app"_s);
    named.updatedBy = u"Setapp"_s;
    EXPECT_TRUE(UpdatePolicy::isManagedBySetapp(named));
    EXPECT_TRUE(named.isSetappManaged());

    named.updatedBy = u"setapp"_s;
    EXPECT_FALSE(named.isSetappManaged());

    // Without the record's word, the identifier or the location decides, with the current home.
    EXPECT_TRUE(appAt(root + u"/Applications/Foo.app"_s, u"com.example.Foo-setapp"_s).isSetappManaged());
    EXPECT_TRUE(appAt(test::testHome() + u"/Applications/Setapp/Foo.app"_s).isSetappManaged());
    EXPECT_FALSE(appAt(root + u"/Applications/Foo.app"_s).isSetappManaged());
}

TEST(UpdatePolicy, DeferReasonRawTextIsExact)
{
    EXPECT_EQ(fromRawValue<UpdatePolicy::DeferReason>(u"setapp"), UpdatePolicy::DeferReason::setapp);
    EXPECT_EQ(fromRawValue<UpdatePolicy::DeferReason>(u"Setapp"), std::nullopt);
    EXPECT_EQ(rawValue(UpdatePolicy::DeferReason::setapp), u"setapp"_s);
}
