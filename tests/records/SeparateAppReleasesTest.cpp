#include "records/SeparateAppReleases.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

const QUrl kDownload(u"https://example.com/app-5.zip"_s);
const QUrl kNotes(u"https://example.com/notes/5"_s);
const QUrl kSeparate(u"https://example.com/app-5-is-new"_s);

AppRecord offering(const QString &id, std::optional<QUrl> notes, std::optional<QUrl> download)
{
    AppRecord record;
    record.app.bundleIdentifier = id;
    record.app.name = u"Example"_s;
    record.app.path = QUrl::fromLocalFile(u"/Applications/Example.app"_s);
    record.app.shortVersion = u"4.9"_s;
    record.app.source = UpdateSource::sparkle;
    record.needsRosetta = true;
    AvailableUpdate update;
    update.shortVersion = u"5.0"_s;
    update.buildVersion = u"500"_s;
    update.releaseNotesURL = std::move(notes);
    update.downloadURL = std::move(download);
    update.downloadSize = 1234;
    update.edSignature = u"sig"_s;
    update.isSecurityFix = true;
    update.via = UpdateSource::sparkle;
    record.update = update;
    return record;
}

} // namespace

TEST(SeparateAppReleases, TurnsTheRememberedOfferIntoAManualUpdateWithTheBestLink)
{
    SeparateAppReleases memory;
    memory.entries.insert(u"com.example.linked"_s, {u"5.0|500"_s, kSeparate});
    memory.entries.insert(u"com.example.notes"_s, {u"5.0|500"_s, std::nullopt});
    memory.entries.insert(u"com.example.download"_s, {u"5.0|500"_s, std::nullopt});
    memory.entries.insert(u"com.example.nolink"_s, {u"5.0|500"_s, std::nullopt});

    struct Case {
        AppRecord record;
        std::optional<QUrl> link;
    } const cases[] = {
        {offering(u"com.example.linked"_s, kNotes, kDownload), kSeparate},
        {offering(u"com.example.notes"_s, kNotes, kDownload), kNotes},
        {offering(u"com.example.download"_s, std::nullopt, kDownload), kDownload},
        {offering(u"com.example.nolink"_s, std::nullopt, std::nullopt), std::nullopt},
    };
    QList<AppRecord> records;
    for (const Case &c : cases)
        records.append(c.record);

    const QList<AppRecord> shown = memory.applied(records);
    ASSERT_EQ(shown.size(), records.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(records[i].id().toStdString());
        EXPECT_EQ(shown[i].id(), records[i].id());
        EXPECT_EQ(shown[i].needsRosetta, true);
        ASSERT_TRUE(shown[i].update);
        const AvailableUpdate &update = *shown[i].update;
        EXPECT_EQ(update.manualReason, ManualReason::newMajorApp);
        EXPECT_EQ(update.releaseNotesURL, cases[i].link);
        EXPECT_EQ(update.downloadURL, std::nullopt);
        EXPECT_EQ(update.downloadSize, std::nullopt);
        EXPECT_EQ(update.edSignature, std::nullopt);
        EXPECT_EQ(update.shortVersion, u"5.0"_s);
        EXPECT_EQ(update.buildVersion, u"500"_s);
        EXPECT_TRUE(update.isSecurityFix);
        EXPECT_TRUE(update.isManual());
        // The release key stays, so the entry keeps matching the offer.
        EXPECT_EQ(shown[i].releaseKey(), records[i].releaseKey());
    }
}

TEST(SeparateAppReleases, LeavesOtherOffersAsTheyAre)
{
    SeparateAppReleases memory;
    for (const QString &id : {u"com.example.manual"_s, u"com.example.moved"_s, u"com.example.idle"_s})
        memory.entries.insert(id, {u"5.0|500"_s, kSeparate});

    AppRecord manual = offering(u"com.example.manual"_s, kNotes, kDownload);
    manual.update->manualReason = ManualReason::ownInstaller;
    AppRecord moved = offering(u"com.example.moved"_s, kNotes, kDownload);
    moved.update->buildVersion = u"501"_s;
    AppRecord idle = offering(u"com.example.idle"_s, kNotes, kDownload);
    idle.update.reset();
    const AppRecord unknown = offering(u"com.example.unknown"_s, kNotes, kDownload);
    const AppRecord otherCase = offering(u"COM.EXAMPLE.MOVED"_s, kNotes, kDownload);

    const QList<AppRecord> shown = memory.applied({manual, moved, idle, unknown, otherCase});
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0].update->manualReason, ManualReason::ownInstaller);
    EXPECT_EQ(shown[0].update->downloadURL, kDownload);
    EXPECT_EQ(shown[1].update->manualReason, std::nullopt);
    EXPECT_EQ(shown[1].update->downloadURL, kDownload);
    EXPECT_FALSE(shown[2].update);
    EXPECT_EQ(shown[3].update->manualReason, std::nullopt);
    EXPECT_EQ(shown[4].update->manualReason, std::nullopt);

    EXPECT_EQ(SeparateAppReleases().applied({moved}).front().update->downloadURL, kDownload);
}

TEST(SeparateAppReleases, KeepsEntryOnlyWhileTheSameReleaseIsOffered)
{
    const SeparateAppReleases::Entry entry{u"5.0|"_s, kSeparate};
    EXPECT_TRUE(SeparateAppReleases::keepsEntry(entry, u"5.0|"_s));
    EXPECT_FALSE(SeparateAppReleases::keepsEntry(entry, u"5.0|500"_s));
    EXPECT_FALSE(SeparateAppReleases::keepsEntry(entry, std::nullopt));
}
