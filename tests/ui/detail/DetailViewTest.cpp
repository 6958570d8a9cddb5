/*
 * Shows the fact chip and the app detail sheet as live QML items in a window and checks what a
 * user sees, hears from a screen reader, or causes with mouse and keyboard. The sheet tests build
 * a record, wrap it in a presenter, hand that to a sheet and render it before sending input, which
 * needs the window the sheet then sits in. The chip's delays run on a fake clock, with events
 * processed after each step so that the result is in place before the next check. Every test ends
 * by requiring that no QML warnings were collected.
 */
#include "FoundationHarness.h"
#include "records/SettingsEnums.h"
#include "support/FakeClock.h"
#include "support/ModelFixture.h"
#include "ui/detail/DetailPresenter.h"
#include "ui/detail/ReleaseNoteCache.h"
#include "ui/foundation/AppAppearance.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

// The clock moves first and the event loop runs after it, so whatever came due at the new time has
// taken effect when the caller looks. No real time is spent waiting.
void passTime(test::FakeClock &clock, std::chrono::milliseconds step)
{
    clock.advance(step);
    QCoreApplication::processEvents();
}

// A hover handler takes the window's first move as the pointer coming in, and hovers from the
// second.
void pointAt(QQuickWindow *window, QPointF point)
{
    // Starting one pixel to the left makes the second move a real change of position: for (18, 18)
    // the window gets (17, 18) and then (18, 18).
    QTest::mouseMove(window, (point - QPointF(1, 0)).toPoint());
    QTest::mouseMove(window, point.toPoint());
    QCoreApplication::processEvents();
}

// Asks through Qt's accessibility layer, as a screen reader does, instead of reading a QML
// property. An item without an interface gives an empty string, so the caller's comparison fails
// rather than the test crashing.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    return face ? face->text(QAccessible::Name) : QString();
}

// GoogleTest builds a new fixture object for each test, so the harness, the model and the
// dismissal count start fresh every time.
class DetailViewTest : public test::ModelFixture
{
protected:
    // The harness has to run on the same clock the tests advance, or passTime would leave the
    // chip's delay standing still.
    DetailViewTest() { harness.foundation.setClock(clock); }

    // Takes the record by value, so a test can go on using its own copy. The dismiss callback
    // captures the fixture and counts its calls, which means the presenter must not outlive the
    // fixture.
    std::unique_ptr<DetailPresenter> presenterFor(AppRecord record)
    {
        return std::make_unique<DetailPresenter>(std::move(record),
                                                 DetailPresenter::Services{.model = *model,
                                                                           .history = *history,
                                                                           .clock = clock,
                                                                           .progress = progress,
                                                                           .backupState = backupState,
                                                                           .dismiss = [this] { ++dismissed; }});
    }

    // The presenter goes in with the creation call rather than being set on a finished item. The
    // sheet gets a plain pointer to it, and the caller keeps the ownership.
    std::unique_ptr<QQuickItem> sheetFor(DetailPresenter &presenter)
    {
        QQmlComponent component(&harness.engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Detail/AppDetailView.qml")));
        return test::FoundationHarness::createItem(
            component, {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(&presenter)}});
    }

    // The baseline is a small update, 1.0 to 1.1, without release notes or a download size; tests
    // change the fields they are about. History entries use this bundle identifier as their
    // itemID, which ties them to the record.
    static AppRecord app(const QString &name = QStringLiteral("App"))
    {
        AppRecord record;
        record.app.bundleIdentifier = QStringLiteral("com.example.App");
        record.app.name = name;
        record.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/App.app"));
        record.app.shortVersion = QStringLiteral("1.0");
        record.app.source = UpdateSource::sparkle;
        AvailableUpdate update;
        update.shortVersion = QStringLiteral("1.1");
        update.downloadURL = QUrl(QStringLiteral("https://example.com/App.zip"));
        update.via = UpdateSource::sparkle;
        record.update = update;
        return record;
    }

    // Declared first and so destroyed last: the QML engine is still there while the members below
    // it go away.
    test::FoundationHarness harness;
    std::unique_ptr<QuillmossModel> model = makeModel();
    DataProgress progress;
    BackupState backupState;
    // Counts how often the sheet asked to be closed, so a test can tell one request from two.
    int dismissed = 0;
};

} // namespace

TEST_F(DetailViewTest, ChipOpensAfterARestOrAClickAndClosesOnLeaving)
{
    const std::unique_ptr<QObject> made = harness.create(R"(
import Quillmoss.Detail
Item {
    width: 400
    height: 200
    FactChip {
        objectName: "chip"
        x: 10
        y: 10
        symbol: "checkmark.seal"
        text: "Verified"
        info: "Verified: signed by the same developer and notarized by Apple."
    }
}
)");
    auto *root = qobject_cast<QQuickItem *>(made.get());
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    harness.render(*root);
    QQuickItem *chip = root->findChild<QQuickItem *>(QStringLiteral("chip"));
    ASSERT_TRUE(chip);
    QQuickWindow *window = root->window();
    const QPointF inside = chip->mapToScene(QPointF(8, 8));
    // Still within the 400 by 200 root, so the window gets the move, but well clear of the chip.
    const QPointF outside(300, 150);
    // Reads the property anew at each call, so one lambda serves all the checks below.
    const auto showing = [&] { return chip->property("showing").toBool(); };

    // A rest of 200 ms is too short to open the chip. Leaving has to drop the wait: had it gone
    // on, the further 500 ms would bring it to 700 and the chip would be open.
    pointAt(window, inside);
    passTime(clock, 200ms);
    pointAt(window, outside);
    passTime(clock, 500ms);
    EXPECT_FALSE(showing());

    // Pins the delay to the millisecond: still closed at 349, open at 350. The time from the
    // earlier visit does not count towards it.
    pointAt(window, inside);
    passTime(clock, 349ms);
    EXPECT_FALSE(showing());
    passTime(clock, 1ms);
    EXPECT_TRUE(showing());
    // Closing needs no time to pass, unlike opening.
    pointAt(window, outside);
    EXPECT_FALSE(showing());

    // A click opens the chip without the rest, since the clock does not move here, and a second
    // click on the same spot closes it again.
    QTest::mouseClick(window, Qt::LeftButton, {}, inside.toPoint());
    QCoreApplication::processEvents();
    EXPECT_TRUE(showing());
    QTest::mouseClick(window, Qt::LeftButton, {}, inside.toPoint());
    QCoreApplication::processEvents();
    EXPECT_FALSE(showing());

    // The name is the chip's text, a full stop and a blank, then the info, so the word "Verified"
    // is heard twice.
    EXPECT_EQ(accessibleName(chip), "Verified. Verified: signed by the same developer and notarized by Apple.");
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST_F(DetailViewTest, ScrollAreaFollowsItsContentUpToFourHundred)
{
    const std::unique_ptr<DetailPresenter> shortOne = presenterFor(app());
    std::unique_ptr<QQuickItem> sheet = sheetFor(*shortOne);
    ASSERT_TRUE(sheet);
    harness.render(*sheet);
    auto *area = sheet->findChild<QQuickItem *>(QStringLiteral("detailScrollArea"));
    ASSERT_TRUE(area);
    // The bounds make sure the short sheet tests the case it is meant for: content that has really
    // been laid out, yet stays under the 400 limit, so that the area can be exactly as tall as its
    // content.
    const qreal measured = area->property("contentHeight").toReal();
    EXPECT_GT(measured, 64);
    EXPECT_LT(measured, 400);
    EXPECT_EQ(shortOne->contentHeight(), measured);
    EXPECT_EQ(area->height(), measured);

    // A name long enough to wrap onto many lines makes the content taller than the area.
    QString name;
    // Gives a name of 1,800 characters, with a blank after each word where the line can wrap.
    for (int word = 0; word < 200; ++word)
        name += QStringLiteral("Longname ");
    const std::unique_ptr<DetailPresenter> tallOne = presenterFor(app(name));
    sheet = sheetFor(*tallOne);
    harness.render(*sheet);
    // Has to be looked up again, because assigning the new sheet destroyed the old one together
    // with its scroll area.
    area = sheet->findChild<QQuickItem *>(QStringLiteral("detailScrollArea"));
    EXPECT_GT(area->property("contentHeight").toReal(), 1000);
    EXPECT_EQ(area->height(), 400);
    // With more than 1,000 of content in an area of 400, offsets beyond 600 are possible, so 300
    // is in range and must be kept as set.
    area->setProperty("contentY", 300);
    EXPECT_EQ(area->property("contentY").toReal(), 300);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST_F(DetailViewTest, EscapeClosesAndTheDetailsToggleTurnsItsChevron)
{
    history->setEntries(
        {HistoryEntry{.id = QUuid::createUuid(),
                      .date = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc())),
                      .kind = HistoryEntry::Kind::app,
                      .itemID = QStringLiteral("com.example.App"),
                      .name = QStringLiteral("App"),
                      .from = QStringLiteral("0.9"),
                      .to = QStringLiteral("1.0"),
                      .source = QStringLiteral("Sparkle"),
                      .outcome = {HistoryEntry::Outcome::Updated{}},
                      .appPath = std::nullopt,
                      .verification = std::nullopt,
                      .note = std::nullopt}});
    const std::unique_ptr<DetailPresenter> presenter = presenterFor(app());
    const std::unique_ptr<QQuickItem> sheet = sheetFor(*presenter);
    ASSERT_TRUE(sheet);
    harness.render(*sheet);
    auto *toggle = sheet->findChild<QQuickItem *>(QStringLiteral("detailsToggle"));
    auto *chevron = sheet->findChild<QQuickItem *>(QStringLiteral("detailsChevron"));
    auto *details = sheet->findChild<QQuickItem *>(QStringLiteral("details"));
    ASSERT_TRUE(toggle && chevron && details);
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(chevron->rotation(), 0);
    EXPECT_EQ(toggle->property("stateText").toString(), "Collapsed");

    // The point is given in the toggle's own coordinates and mapped to the scene, so the click
    // follows the toggle if the layout above it changes.
    QTest::mouseClick(sheet->window(), Qt::LeftButton, {}, toggle->mapToScene(QPointF(4, 12)).toPoint());
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter->showsDetails());
    EXPECT_TRUE(details->isVisible());
    // The chevron must have reached its full quarter turn after one round of events, with the fake
    // clock not moved at all.
    EXPECT_EQ(chevron->rotation(), 90);
    EXPECT_EQ(toggle->property("stateText").toString(), "Expanded");

    // Escape is a shortcut of the active window.
    sheet->window()->requestActivate();
    // Stops the test here if the window never becomes active, since the key press below would then
    // say nothing about the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->window()));
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

// With QUILLMOSS_SCREENSHOTS naming a folder, the sheet of an app with a major update on offer
// (its details open) and of an app Setapp manages are written there in both appearances.
TEST_F(DetailViewTest, RendersInBothAppearances)
{
    UpdateVerification verified;
    verified.signatureValid = true;
    verified.sameBundleID = true;
    verified.notarized = true;
    verified.downloadURL = QUrl(QStringLiteral("https://example.com/dl/App.zip"));
    verified.sha256 = QStringLiteral("0123456789abcdef0123456789abcdef");
    history->setEntries(
        {HistoryEntry{.id = QUuid::createUuid(),
                      .date = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc())),
                      .kind = HistoryEntry::Kind::app,
                      .itemID = QStringLiteral("com.example.App"),
                      .name = QStringLiteral("App"),
                      .from = QStringLiteral("0.9"),
                      .to = QStringLiteral("1.0"),
                      .source = QStringLiteral("Sparkle"),
                      .outcome = {HistoryEntry::Outcome::Updated{}},
                      .appPath = std::nullopt,
                      .verification = verified,
                      .note = std::nullopt}});
    AppRecord major = app();
    // Against the installed 1.0 the first number changes, which makes this a major update where
    // the 1.1 from app() is a minor one.
    major.update->shortVersion = QStringLiteral("2.0");
    major.update->downloadSize = 48'200'000;
    major.update->publishedAt = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 9), QTime(12, 0), QTimeZone::utc()));
    major.update->releaseNotesHTML =
        QStringLiteral("<ul><li>A new editor with tabs.</li><li>Faster search across every library, "
                       "also in very large ones.</li><li>Fixes a crash on wake.</li></ul>");
    major.update->caskInstaller = CaskInstaller::scriptAsAdmin;
    // Keeps the update app() put in, but has no release notes, so the loop below does not wait for
    // a conversion.
    AppRecord setapp = app(QStringLiteral("Paperboard"));
    setapp.app.updatedBy = QStringLiteral("Setapp");
    setapp.managedNewerVersion = QStringLiteral("Version 2.4.1 (88)");

    const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS");
    const struct {
        const char *name;
        AppRecord record;
        bool details;
    } sheets[] = {{"detail-update", major, true}, {"detail-setapp", setapp, false}};
    for (const auto &shown : sheets) {
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            // Set before the presenter and the sheet are made, so both are built under the
            // appearance they are drawn in.
            harness.foundation.appearance().apply(appearance);
            const std::unique_ptr<DetailPresenter> presenter = presenterFor(shown.record);
            presenter->setShowsDetails(shown.details);
            // Drawn with its notes, which are read off the main thread.
            if (shown.record.update && shown.record.update->releaseNotesHTML) {
                // The spy has to exist before the notes are asked for, or a conversion that ends
                // quickly could signal before anyone listens.
                QSignalSpy read(&ReleaseNoteCache::shared(), &ReleaseNoteCache::converted);
                // Asking starts the conversion and gives nothing until it is done. The dark pass
                // finds the notes already cached from the light one; no signal comes then, and
                // waiting for it would time out.
                if (!ReleaseNoteCache::shared().lines(*shown.record.update->releaseNotesHTML)) {
                    ASSERT_TRUE(read.wait());
                }
            }
            const std::unique_ptr<QQuickItem> sheet = sheetFor(*presenter);
            ASSERT_TRUE(sheet);
            harness.render(*sheet);
            // This second picture is the one checked and saved, so it shows the sheet as it stands
            // after a full render.
            const QImage shot = harness.render(*sheet);
            // A pixel near the bottom left corner, where the sheet shows its background.
            const QColor ground = shot.pixelColor(4, shot.height() - 4);
            // Comparing the two truth values checks both directions: light needs a lightness above
            // 128, dark needs 128 or less.
            EXPECT_EQ(ground.lightness() > 128, appearance == Appearance::light) << shown.name;
            if (!folder.isEmpty()) {
                // Gives names such as detail-update-dark.png, four pictures in all. The folder
                // must exist already, as saving does not create it and the check would fail.
                EXPECT_TRUE(shot.save(QDir(folder).filePath(
                    QStringLiteral("%1-%2.png")
                        .arg(QString::fromLatin1(shown.name),
                             appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light")))));
            }
        }
    }
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
