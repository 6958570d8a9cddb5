#include "checker/UpdateChecker.h"
#include "support/AppBundleBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace quillmoss {
namespace {

using namespace Qt::StringLiterals;
using test::AppBundleBuilder;
using Arch = AppBundleBuilder::MachArchitecture;

AppRecord record(const QString &name, std::optional<AvailableUpdate> update = std::nullopt)
{
    AppRecord made;
    made.app.bundleIdentifier = u"com.example."_s + name.toLower();
    made.app.name = name;
    made.app.path = QUrl::fromLocalFile(test::testRoot() + u"/Applications/"_s + name + u".app"_s);
    made.app.shortVersion = u"1.0"_s;
    made.update = std::move(update);
    return made;
}

AvailableUpdate offer(UpdateSource via = UpdateSource::sparkle, bool securityFix = false,
                      std::optional<qint64> size = std::nullopt)
{
    AvailableUpdate update;
    update.shortVersion = u"2.0"_s;
    update.via = via;
    update.isSecurityFix = securityFix;
    update.downloadSize = size;
    return update;
}

AvailableUpdate caskOffer(const QString &token)
{
    AvailableUpdate update = offer(UpdateSource::homebrew);
    update.homebrewToken = token;
    return update;
}

AppRecord receiptMatched(AppRecord made)
{
    made.matchedByReceipt = true;
    made.checkFailed = false;
    made.needsRosetta = true;
    made.managedNewerVersion = u"9"_s;
    return made;
}

AppRecord setappManaged(AppRecord made)
{
    made.app.updatedBy = u"Setapp"_s;
    return made;
}

// What tells two offers apart in these tests.
std::optional<QString> offered(const AppRecord &made)
{
    if (!made.update)
        return std::nullopt;
    return made.update->shortVersion + u'/' + made.update->homebrewToken.value_or(u"-"_s);
}

QStringList names(const QList<AppRecord> &records)
{
    QStringList out;
    for (const AppRecord &each : records)
        out.append(each.app.name);
    return out;
}

QList<AppRecord> sorted(QList<AppRecord> records)
{
    std::stable_sort(records.begin(), records.end(), UpdateChecker::recordOrder);
    return records;
}

void expectOnlyAppAndReceipt(const AppRecord &reduced, const AppRecord &original)
{
    EXPECT_EQ(reduced.app.bundleIdentifier, original.app.bundleIdentifier);
    EXPECT_EQ(reduced.matchedByReceipt, true);
    EXPECT_FALSE(reduced.update);
    EXPECT_FALSE(reduced.checkFailed);
    EXPECT_FALSE(reduced.blocked);
    EXPECT_FALSE(reduced.needsRosetta);
    EXPECT_FALSE(reduced.unsignedDownload);
    EXPECT_FALSE(reduced.retirement);
    EXPECT_FALSE(reduced.managedNewerVersion);
}

TEST(RecordPostProcessing, ReceiptMatchGivesWayToAnotherOfferOfTheSameCaskWhereverItStands)
{
    for (const bool receiptFirst : {true, false}) {
        SCOPED_TRACE(receiptFirst ? "receipt match first" : "receipt match last");
        const AppRecord byReceipt = receiptMatched(record(u"Installer"_s, caskOffer(u"Foo"_s)));
        const AppRecord byCask = record(u"Foo"_s, caskOffer(u"foo"_s));
        const QList<AppRecord> input = receiptFirst ? QList{byReceipt, byCask} : QList{byCask, byReceipt};

        const QList<AppRecord> out = UpdateChecker::dropSharedReceiptCasks(input);

        ASSERT_EQ(out.size(), 2);
        const int receiptAt = receiptFirst ? 0 : 1;
        expectOnlyAppAndReceipt(out[receiptAt], byReceipt);
        EXPECT_EQ(offered(out[1 - receiptAt]), offered(byCask));
    }
}

TEST(RecordPostProcessing, FirstOfTwoReceiptMatchesKeepsTheCaskAndOthersStayUnchanged)
{
    const AppRecord first = receiptMatched(record(u"One"_s, caskOffer(u"Shared"_s)));
    const AppRecord second = receiptMatched(record(u"Two"_s, caskOffer(u"shared"_s)));
    const AppRecord noToken = receiptMatched(record(u"Three"_s, offer()));
    const AppRecord noUpdate = receiptMatched(record(u"Four"_s));
    const AppRecord otherCask = record(u"Five"_s, caskOffer(u"other"_s));

    const QList<AppRecord> out = UpdateChecker::dropSharedReceiptCasks({first, second, noToken, noUpdate, otherCask});

    ASSERT_EQ(out.size(), 5);
    EXPECT_EQ(offered(out[0]), offered(first));
    EXPECT_EQ(out[0].managedNewerVersion, first.managedNewerVersion);
    expectOnlyAppAndReceipt(out[1], second);
    EXPECT_EQ(offered(out[2]), offered(noToken));
    EXPECT_EQ(out[2].needsRosetta, true);
    EXPECT_EQ(out[3].checkFailed, false);
    EXPECT_EQ(offered(out[4]), offered(otherCask));
}

TEST(RecordPostProcessing, OrderPutsActionableFeedUpdatesFirstThenStoreUpdatesThenTheRestByName)
{
    const QList<AppRecord> input = {
        record(u"aardvark"_s),
        record(u"Beta"_s, offer(UpdateSource::macAppStore)),
        record(u"alpha"_s, offer()),
        record(u"Zed"_s, offer(UpdateSource::github, true)),
    };
    EXPECT_EQ(names(sorted(input)), (QStringList{u"Zed"_s, u"alpha"_s, u"Beta"_s, u"aardvark"_s}));

    // A store security fix still follows every feed update; among store updates the fix leads.
    const QList<AppRecord> store = {
        record(u"Cello"_s, offer(UpdateSource::macAppStore)),
        record(u"Drum"_s, offer(UpdateSource::macAppStore, true)),
        record(u"Banjo"_s, offer(UpdateSource::homebrew)),
        record(u"Bassoon"_s),
        setappManaged(record(u"accordion"_s, offer(UpdateSource::sparkle, true))),
    };
    EXPECT_EQ(names(sorted(store)), (QStringList{u"Banjo"_s, u"Drum"_s, u"Cello"_s, u"accordion"_s, u"Bassoon"_s}));
}

TEST(RecordPostProcessing, SummaryCountsOnlyActionableUpdates)
{
    const QList<AppRecord> records = {
        record(u"Fix"_s, offer(UpdateSource::sparkle, true, 1000)),
        record(u"Plain"_s, offer(UpdateSource::homebrew, false, 500)),
        record(u"Unsized"_s, offer(UpdateSource::macAppStore)),
        setappManaged(record(u"Managed"_s, offer(UpdateSource::sparkle, true, 7000))),
        record(u"Current"_s),
    };
    const Timestamp at{800'000'000};

    const ScanSummary summary = UpdateChecker::summarize(records, at);

    EXPECT_EQ(summary.totalScanned, 5);
    EXPECT_EQ(summary.behind, 3);
    EXPECT_EQ(summary.ignored, 0);
    EXPECT_EQ(summary.securityFixes, 1);
    EXPECT_EQ(summary.totalDownloadBytes, 1500);
    EXPECT_EQ(summary.finishedAt, at);

    const ScanSummary empty = UpdateChecker::summarize({}, at);
    EXPECT_EQ(empty.totalScanned, 0);
    EXPECT_EQ(empty.behind, 0);
    EXPECT_EQ(empty.securityFixes, 0);
    EXPECT_EQ(empty.totalDownloadBytes, 0);
}

TEST(RecordPostProcessing, DownloadBytesSaturateAndIgnoreNegativeSizes)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const QList<AppRecord> records = {
        record(u"A"_s, offer(UpdateSource::sparkle, false, largest - 10)),
        record(u"B"_s, offer(UpdateSource::sparkle, false, -50)),
        record(u"C"_s, offer(UpdateSource::sparkle, false, 20)),
        record(u"D"_s, offer(UpdateSource::sparkle, false, 5)),
    };
    EXPECT_EQ(UpdateChecker::summarize(records, {}).totalDownloadBytes, largest);
}

class RecordAnnotation : public ::testing::Test
{
protected:
    QString applications() const { return test::testRoot() + u"/Applications"_s; }

    AppRecord installed(const QString &path)
    {
        AppRecord made = record(QFileInfo(path).completeBaseName());
        made.app.path = QUrl::fromLocalFile(path);
        return made;
    }

    UpdateChecker checker;
    HomebrewCatalog catalog;
};

TEST_F(RecordAnnotation, RosettaOnlyForIntelOnlyCodeOnAppleSilicon)
{
    const QString wrapped = applications() + u"/Pocket.app"_s;
    AppBundleBuilder(u"Pocket"_s).thinExecutable(Arch::X86_64).build(applications());
    AppBundleBuilder(u"Inner"_s).build(wrapped + u"/Wrapper"_s);
    ASSERT_TRUE(QFile::link(u"Wrapper/Inner.app"_s, wrapped + u"/WrappedBundle"_s));
    const QString noExecutable = AppBundleBuilder(u"Bare"_s).build(applications());
    const QString intelOnly = AppBundleBuilder(u"Old"_s).thinExecutable(Arch::X86_64).build(applications());
    ASSERT_TRUE(QFile::remove(noExecutable + u"/Contents/MacOS/Bare"_s));

    struct Case {
        QString path;
        bool appleSilicon;
        std::optional<bool> before;
        std::optional<bool> after;
    } const cases[] = {
        {intelOnly, true, {}, true},
        {intelOnly, false, {}, {}},
        {AppBundleBuilder(u"Fat"_s).universalExecutable({Arch::X86_64, Arch::Arm64}).build(applications()), true, false,
         false},
        {AppBundleBuilder(u"FatOld"_s).universalExecutable({Arch::X86_64}).build(applications()), true, false, true},
        {AppBundleBuilder(u"New"_s).thinExecutable(Arch::Arm64).build(applications()), true, {}, {}},
        {wrapped, true, {}, {}},
        {noExecutable, true, {}, {}},
        {applications() + u"/Gone.app"_s, true, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.appleSilicon ? " on Apple silicon" : " on Intel"));
        AppRecord input = installed(c.path);
        input.needsRosetta = c.before;
        const QList<AppRecord> out = checker.annotateRecords({input}, catalog, c.appleSilicon);
        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out[0].needsRosetta, c.after);
    }
}

TEST_F(RecordAnnotation, RetirementNoteBesideAnUpdateOnlyWhenTheNextDownloadWouldFailTheSecurityCheck)
{
    enum class Shape { noUpdate, update, setappUpdate, storeApp };
    struct Case {
        QString reason;
        Shape shape;
        bool checkHomebrew;
        bool attached;
    } const cases[] = {
        {u"unmaintained"_s, Shape::noUpdate, true, true},
        {u"unmaintained"_s, Shape::setappUpdate, true, true},
        {u"unmaintained"_s, Shape::update, true, false},
        {u"discontinued"_s, Shape::update, true, false},
        {u"unsigned"_s, Shape::noUpdate, true, true},
        {u"unsigned"_s, Shape::update, true, true},
        {u"fails_gatekeeper_check"_s, Shape::update, true, true},
        {u"Unsigned"_s, Shape::noUpdate, true, false},
        {u"license_changed"_s, Shape::noUpdate, true, false},
        {u"unsigned"_s, Shape::noUpdate, false, false},
        {u"discontinued"_s, Shape::storeApp, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason.toStdString() + " shape " + std::to_string(int(c.shape))
                     + (c.checkHomebrew ? "" : " without Homebrew"));
        AppRecord input = record(u"Retired"_s);
        if (c.shape != Shape::noUpdate && c.shape != Shape::storeApp)
            input.update = offer();
        if (c.shape == Shape::setappUpdate)
            input = setappManaged(input);
        if (c.shape == Shape::storeApp)
            input.app.source = UpdateSource::macAppStore;
        const HomebrewRetirement retirement{u"retired-cask"_s, c.reason};
        catalog.retiredByBundleID.insert(input.app.bundleIdentifier.toLower(), retirement);
        checker.checkHomebrew = c.checkHomebrew;

        const QList<AppRecord> out = checker.annotateRecords({input}, catalog, false);

        ASSERT_EQ(out.size(), 1);
        EXPECT_EQ(out[0].retirement, c.attached ? std::optional(retirement) : std::nullopt);
        EXPECT_EQ(offered(out[0]), offered(input));
    }
}

} // namespace
} // namespace quillmoss
