#include "backups/DataLocations.h"

#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

class DataLocations : public ::testing::Test
{
protected:
    QString support() const { return test::testHome() + "/Library/Application Support"; }
    QString in(const QString &name) const { return support() + u'/' + name; }
    void makeFolder(const QString &name) const { ASSERT_TRUE(QDir().mkpath(in(name))); }
};

} // namespace

TEST_F(DataLocations, UnsafeBundleIDsHaveNoDataFolders)
{
    makeFolder(".hidden");
    makeFolder("Editor");
    ASSERT_TRUE(QDir().mkpath(support() + "/com:acme"));
    for (const QString &id : {QStringLiteral(".hidden"), QStringLiteral("com:acme"), QStringLiteral("")})
        EXPECT_EQ(DataBackup::locationCandidates(support(), id, QStringLiteral("Editor"), QStringLiteral("Editor")),
                  QStringList())
            << id.toStdString();
}

TEST_F(DataLocations, ALinkIsNoDataFolder)
{
    makeFolder("Elsewhere");
    ASSERT_TRUE(QFile::link(in("Elsewhere"), in("com.acme.editor")));
    EXPECT_FALSE(DataBackup::isRealDirectory(in("com.acme.editor")));
    EXPECT_TRUE(DataBackup::isRealDirectory(in("Elsewhere")));
    EXPECT_FALSE(DataBackup::isRealDirectory(in("missing")));
    EXPECT_EQ(DataBackup::locationCandidates(support(), "com.acme.editor", std::nullopt, "Editor"), QStringList());
}

TEST_F(DataLocations, TheNameFolderCountsOnlyWhenItIsTheAppsOwn)
{
    for (const char *name : {"com.acme.editor", "com.acme", "Acme", "ACME", "Editor", "Ed:itor"})
        makeFolder(name);
    struct Case {
        const char *id;
        std::optional<QString> bundleName;
        const char *fileName;
        QStringList expected;
    };
    const Case cases[] = {
        {"com.acme.editor", QStringLiteral("Editor"), "Editor", {in("com.acme.editor"), in("Editor")}},
        // The maker's folder, which the maker's other apps may share, in any case.
        {"com.acme.editor", QStringLiteral("Acme"), "Acme", {in("com.acme.editor")}},
        {"com.acme.editor", QStringLiteral("ACME"), "ACME", {in("com.acme.editor")}},
        // Two parts name no maker.
        {"com.acme", QStringLiteral("Acme"), "Acme", {in("com.acme"), in("Acme")}},
        // Empty parts are no parts: "acme" is still the maker here.
        {"com..acme.editor", QStringLiteral("Acme"), "Acme", {}},
        {"com.acme.editor", QStringLiteral("Editor"), "Editor Pro", {in("com.acme.editor")}},
        {"com.acme.editor", QStringLiteral("Ed:itor"), "Ed:itor", {in("com.acme.editor")}},
        {"com.acme.editor", QStringLiteral("com.acme.editor"), "com.acme.editor", {in("com.acme.editor")}},
        {"com.acme.editor", std::nullopt, "Editor", {in("com.acme.editor")}},
        {"com.other.app", QStringLiteral("Editor"), "Editor", {in("Editor")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataBackup::locationCandidates(support(), c.id, c.bundleName, c.fileName), c.expected)
            << c.id << " " << c.bundleName.value_or("(none)").toStdString() << " " << c.fileName;
}

TEST_F(DataLocations, SkipsTheNineNamesExactly)
{
    EXPECT_EQ(DataBackup::skippedNames().size(), 9);
    for (const char *name : {"Caches", "Cache", "Code Cache", "GPUCache", "Logs", "tmp", "Crashpad",
                             "Saved Application State", ".DS_Store"})
        EXPECT_TRUE(DataBackup::isSkippedName(QString::fromUtf8(name))) << name;
    for (const char *name : {"caches", "Log", "TMP", ".git", "Cache "})
        EXPECT_FALSE(DataBackup::isSkippedName(QString::fromUtf8(name))) << name;
}
