#include "backups/StorePath.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(StorePath, TakesOnlySafeNamesFromOutside)
{
    const struct Case {
        QString name;
        bool safe;
    } cases[] = {
        {"com.example.app", true},
        {"2.1 (2100).zip", true},
        {"1.0 20240101T000000Z.data", true},
        {"-rf", true},
        {"", false},
        {".staging", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../outside", false},
        {"2.1:beta", false},
        {QString("app") + QChar(0) + "x", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StorePath::isSafeName(c.name), c.safe) << c.name.toStdString();
        EXPECT_EQ(StorePath::of("/store", {c.name}).has_value(), c.safe) << c.name.toStdString();
    }
}

TEST(StorePath, BuildsPathsBelowAnAbsoluteRoot)
{
    const QString bundleID = "com.example.app";
    const QString folder = "1.0 20240101T000000Z.data";
    EXPECT_EQ(StorePath::of("/store", {bundleID, StorePath::snapshots, folder}),
              "/store/com.example.app/Snapshot/1.0 20240101T000000Z.data");
    EXPECT_EQ(StorePath::of("/store/", {StorePath::staging, QString("0B1C")}), "/store/.staging/0B1C");
    EXPECT_EQ(StorePath::of("/", {bundleID, StorePath::appSidecar}), "/com.example.app/.quillmoss-app.json");
    EXPECT_EQ(StorePath::of("/a/../store", {}), "/store");
    // A fixed name passes; the same text from outside does not.
    EXPECT_EQ(StorePath::of("/store", {QString(".staging")}), std::nullopt);
    // Only a later name that is unsafe spoils the whole path.
    EXPECT_EQ(StorePath::of("/store", {bundleID, QString("..")}), std::nullopt);
    EXPECT_EQ(StorePath::of("store", {bundleID}), std::nullopt);
    EXPECT_EQ(StorePath::of("", {bundleID}), std::nullopt);
}
