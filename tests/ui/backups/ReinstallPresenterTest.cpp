/*
 * Checks what the reinstall sheet says about an app's kept data and what it passes on when
 * confirmed or cancelled. A helper builds the presenter from a version label, a flag for kept data
 * and an optional snapshot version, and its callback records each request in a list that the tests
 * then read.
 */
#include "ui/backups/ReinstallPresenter.h"
#include "BackupsFixture.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class ReinstallPresenterTest : public BackupsFixture
{
protected:
    struct Asked {
        QString name;
        bool withData = false;
    };

    std::unique_ptr<ReinstallPresenter> sheet(const QString &label, bool hasData, std::optional<QString> dataVersion)
    {
        Backup backup;
        backup.bundleID = QStringLiteral("com.acme.notes");
        backup.version = label;
        std::optional<DataBackup::Snapshot> latest;
        // The snapshot is separate from the flag, so a test can have an app marked as having data
        // with no snapshot left to describe.
        if (dataVersion) {
            DataBackup::Manifest manifest;
            manifest.version = *dataVersion;
            // An hour before the fixture's clock. The label is expected to say "today", so the
            // clock must stand later than 01:00 UTC.
            manifest.date = Timestamp::fromDateTime(clock.now().addSecs(-3600));
            latest = DataBackup::Snapshot{QStringLiteral("/store/data"), manifest};
        }
        return std::make_unique<ReinstallPresenter>(
            ReinstallPresenter::Request{backup, QStringLiteral("Notes"), hasData},
            ReinstallPresenter::Context{latest, clock.now(), QLocale(QStringLiteral("en_US")), QTimeZone::utc()},
            [this](const Backup &, const QString &name, bool withData) {
                asked.append({name, withData});
            });
    }

    QList<Asked> asked;
};

TEST_F(ReinstallPresenterTest, TheDataPartFollowsWhatWasKeptAndTheBox)
{
    const QString noData = QStringLiteral("No data was kept for it, so it starts fresh.");
    const QString warning =
        QStringLiteral("This data was saved with 2.0. Data from another version may not open in 2.1.");
    struct Case {
        const char *name;
        QString label;
        bool hasData;
        std::optional<QString> dataVersion;
        bool boxOn;
        QString noDataText;
        QString alert;
        bool withData;
    };
    // The alert needs the box on and a snapshot whose full label differs: 2.0 against 2.1 (345)
    // warns, the same 2.1 (345) does not. In the last case the snapshot is gone, so the text is
    // that for no data and the box is hidden, yet the request still carries the box's value.
    const Case cases[] = {
        {"nothing kept", "2.1", false, std::nullopt, false, noData, "", false},
        {"data of another version, box on", "2.1 (345)", true, "2.0", true, "", warning, true},
        {"data of another version, box off", "2.1 (345)", true, "2.0", false, "", "", false},
        {"data of the same label", "2.1 (345)", true, "2.1 (345)", true, "", "", true},
        {"data deleted before the sheet showed", "2.1", true, std::nullopt, true, noData, "", true},
    };
    for (const Case &c : cases) {
        // The list belongs to the fixture and is shared by all the cases, so it has to start empty
        // for the count below to hold.
        asked.clear();
        const auto presenter = sheet(c.label, c.hasData, c.dataVersion);
        // The box starts out as the flag says, before the case sets it.
        EXPECT_EQ(presenter->reinstallWithData(), c.hasData) << c.name;
        presenter->setReinstallWithData(c.boxOn);
        // The title drops the build part, so "2.1 (345)" reads as 2.1.
        EXPECT_EQ(presenter->title(), "Reinstall Notes 2.1?") << c.name;
        EXPECT_EQ(presenter->noDataText(), c.noDataText) << c.name;
        EXPECT_EQ(presenter->showsCheckbox(), c.noDataText.isEmpty()) << c.name;
        EXPECT_EQ(presenter->alert(), c.alert) << c.name;
        presenter->confirm();
        // A second confirm, as from a double click, must not ask again.
        presenter->confirm();
        ASSERT_EQ(asked.size(), 1) << c.name;
        EXPECT_EQ(asked.first().name, "Notes") << c.name;
        EXPECT_EQ(asked.first().withData, c.withData) << c.name;
    }
}

TEST_F(ReinstallPresenterTest, TheBoxNamesTheDataDateAndCancelAsksNothing)
{
    const auto presenter = sheet(QStringLiteral("2.1"), true, QStringLiteral("2.1"));
    // The fixed part of the label is 40 characters long, counting the space at its end; the date
    // follows.
    EXPECT_EQ(presenter->checkboxLabel().left(40), "Also restore its settings and data from ");
    EXPECT_TRUE(presenter->checkboxLabel().contains(QStringLiteral("today")));
    bool finished = false;
    QObject::connect(presenter.get(), &ReinstallPresenter::finished, [&finished] { finished = true; });
    presenter->cancel();
    // Once cancelled the sheet is finished, and a confirm that comes late must not start a
    // reinstall.
    presenter->confirm();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
