#include "records/FolderListing.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QString folderUnderTest()
{
    return test::testRoot() + u"/listed"_s;
}

void makeFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(FolderListing, EachEntryKeepsItsOwnKindAndHiddenNamesAreListed)
{
    const QString folder = folderUnderTest();
    ASSERT_TRUE(QDir().mkpath(folder + u"/Plain"_s));
    ASSERT_TRUE(QDir().mkpath(folder + u"/.hidden"_s));
    makeFile(folder + u"/file.txt"_s);
    ASSERT_TRUE(QFile::link(folder + u"/Plain"_s, folder + u"/ToFolder"_s));
    ASSERT_TRUE(QFile::link(folder + u"/file.txt"_s, folder + u"/ToFile"_s));
    ASSERT_TRUE(QFile::link(folder + u"/missing"_s, folder + u"/Dangling"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/Pipe"_s).constData(), 0600), 0);

    const FolderListing listing = FolderListing::read(folder);
    ASSERT_EQ(listing.outcome(), FolderListing::Outcome::read);
    QMap<QString, FolderListing::Kind> kinds;
    for (const FolderListing::Entry &entry : listing.entries())
        kinds.insert(entry.name, entry.kind);
    using Kind = FolderListing::Kind;
    const QMap<QString, Kind> expected{
        {u".hidden"_s, Kind::folder}, {u"Dangling"_s, Kind::link}, {u"Pipe"_s, Kind::other},
        {u"Plain"_s, Kind::folder},   {u"ToFile"_s, Kind::link},   {u"ToFolder"_s, Kind::link},
        {u"file.txt"_s, Kind::other},
    };
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(listing.entries().size(), expected.size()) << "no \".\" or \"..\", no name twice";
}

TEST(FolderListing, NothingThereHoldsNothingButAnUnreadableFolderMayHoldAnything)
{
    const QString folder = folderUnderTest();
    ASSERT_TRUE(QDir().mkpath(folder + u"/Full"_s));
    makeFile(folder + u"/Full/Inside"_s);
    makeFile(folder + u"/file"_s);
    ASSERT_TRUE(QFile::link(u"Loop"_s, folder + u"/Loop"_s));
    ASSERT_TRUE(QFile::link(folder + u"/Full"_s, folder + u"/Linked"_s));

    using Outcome = FolderListing::Outcome;
    const struct {
        QString path;
        Outcome outcome;
        bool holdsInside;
        bool holdsOther;
    } cases[] = {
        {folder + u"/Full"_s, Outcome::read, true, false},
        {folder + u"/Linked"_s, Outcome::read, true, false},
        {folder + u"/Missing"_s, Outcome::absent, false, false},
        {folder + u"/file"_s, Outcome::absent, false, false},
        {folder + u"/file/below"_s, Outcome::absent, false, false},
        {QString(), Outcome::absent, false, false},
        // A link that loops cannot be read, which proves nothing about what is below it.
        {folder + u"/Loop"_s, Outcome::unreadable, true, true},
    };
    for (const auto &c : cases) {
        const FolderListing listing = FolderListing::read(c.path);
        EXPECT_EQ(listing.outcome(), c.outcome) << c.path.toStdString();
        EXPECT_EQ(listing.mayHold(u"Inside"), c.holdsInside) << c.path.toStdString();
        EXPECT_EQ(listing.mayHold(u"Other"), c.holdsOther) << c.path.toStdString();
        EXPECT_EQ(listing.entries().isEmpty(), c.outcome != Outcome::read) << c.path.toStdString();
    }
}
