/*
 * Tests the presenter of the "What's new" sheet: its steps, item grid, height, sharing box and
 * website link. Tests that need a presenter get it from `present`, which builds it over the
 * fixture's defaults and URL opener and over a model kept between calls, so a second presenter
 * meets what the first one stored. The sharing tests follow a sheet's life, `appear`, the user's
 * actions, then `disappear`, and afterwards look at what was written.
 */
#include "app/WhatsNewPresenter.h"
#include "app/MenuPeekPresenter.h"
#include "support/Eventually.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class WhatsNew : public ModelFixture
{
protected:
    std::unique_ptr<WhatsNewPresenter> present(QList<WhatsNewItem> items = WhatsNewPresenter::editionItems(),
                                               const QString &website = {})
    {
        // The model is made on the first call and then reused, unless the test has already put its
        // own in place, as the sharing test does after preparing the defaults.
        if (!model)
            model = makeModel();
        return std::make_unique<WhatsNewPresenter>(WhatsNewPresenter::Stores{.model = *model,
                                                                             .defaults = defaults,
                                                                             .urls = &urlOpener,
                                                                             .websiteRoot = website,
                                                                             .screenHeight = {},
                                                                             .items = std::move(items)});
    }

    std::unique_ptr<QuillmossModel> model;
};

TEST_F(WhatsNew, StepsAreNumberedFromZeroOne)
{
    const QList<WhatsNewStep> steps = present()->steps();
    // Fatal, because the loop below reads four steps by index.
    ASSERT_EQ(steps.size(), 4);
    const char *numbers[] = {"01", "02", "03", "04"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(steps.at(i).number, numbers[i]);
        EXPECT_FALSE(steps.at(i).text.isEmpty());
    }
    EXPECT_EQ(present()->kicker(), "What’s new in 1.5.2");
}

TEST_F(WhatsNew, GridPairsItemsByEvenIndexAndLeavesTheLastSecondCellEmpty)
{
    const auto edition = present();
    ASSERT_EQ(edition->gridRows().size(), 1);
    EXPECT_EQ(edition->gridRows().at(0).second.title, "A calmer Updates list");

    const QList<WhatsNewItem> three = {{"star", "One", "First.", std::nullopt},
                                       {"star", "Two", "Second.", QStringLiteral("New")},
                                       {"star", "Three", "Third.", std::nullopt}};
    // A row's index is the position of its first item, not the row's number: three items give
    // index 0 with items 0 and 1, then index 2 with the last item alone.
    const QList<WhatsNewGridRow> rows = present(three)->gridRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).index, 0);
    EXPECT_TRUE(rows.at(0).hasSecond);
    EXPECT_EQ(rows.at(0).second.badge, "New");
    EXPECT_EQ(rows.at(1).index, 2);
    EXPECT_EQ(rows.at(1).first.title, "Three");
    EXPECT_FALSE(rows.at(1).hasSecond);
    // `{}` is an empty list here and not the default argument, so this is the case without items.
    EXPECT_TRUE(present({})->gridRows().isEmpty());
}

TEST_F(WhatsNew, SheetIsEightyBelowTheVisibleScreenUpTo720)
{
    // 700 gives 700 - 80 = 620. 900 would give 820 and is cut to 720, and 800 lands exactly on the
    // limit. Without a known screen the limit itself is used.
    const struct {
        std::optional<int> screen;
        int height;
    } cases[] = {{700, 620}, {900, 720}, {800, 720}, {std::nullopt, 720}};
    for (const auto &c : cases)
        EXPECT_EQ(WhatsNewPresenter::sheetHeightFor(c.screen), c.height) << c.screen.value_or(-1);
}

// Actions: t toggles the box (or the card), g is "Got it", x the title bar's close, e Escape.
// The host ends each presentation with disappear().
TEST_F(WhatsNew, SharingChoiceIsStoredOnlyWhenTheUserActed)
{
    // Someone never asked sees the box ticked, an earlier no shows it unticked. "Got it" counts as
    // an answer even if the box wasn't touched, while closing or Escape stores a value only after
    // a toggle: `tx` from a ticked box writes false, `te` from an unticked one writes true.
    const struct {
        const char *name;
        std::optional<bool> stored; // what an earlier answer left; none: never asked
        const char *actions;
        bool shownFirst;
        std::optional<bool> written; // none: nothing written
    } cases[] = {
        {"never asked, Got it", std::nullopt, "g", true, true},
        {"never asked, untick, close", std::nullopt, "tx", true, false},
        {"never asked, close", std::nullopt, "x", true, std::nullopt},
        {"never asked, Escape", std::nullopt, "e", true, std::nullopt},
        {"declined, close", false, "x", false, std::nullopt},
        {"declined, tick, Escape", false, "te", false, true},
        {"declined, Got it", false, "g", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are cleared so that a never-asked case doesn't inherit the answer of the case
        // before it.
        defaults.remove(QStringLiteral("shareUpdateResults"));
        defaults.remove(QStringLiteral("resultSharingAsked"));
        if (c.stored) {
            defaults.setBool(QStringLiteral("shareUpdateResults"), *c.stored);
            defaults.setBool(QStringLiteral("resultSharingAsked"), true);
        }
        // Made only after the defaults are set, so the model starts from this case's stored
        // answer. The previous sheet was local to its round and is already gone.
        model = makeModel();
        const auto sheet = present();
        // The spies are attached before `appear`, so a setting written merely by showing the sheet
        // would be counted.
        QSignalSpy assigned(model.get(), &QuillmossModel::settingAssigned);
        QSignalSpy dismissed(sheet.get(), &WhatsNewPresenter::dismissRequested);
        sheet->appear();
        EXPECT_EQ(sheet->share(), c.shownFirst);
        for (const char *action = c.actions; *action; ++action) {
            switch (*action) {
            case 't':
                sheet->toggleShare();
                break;
            case 'g':
                sheet->gotIt();
                break;
            case 'x':
                sheet->markSeenAndDismiss();
                break;
            default:
                sheet->dismiss();
                break;
            }
        }
        sheet->disappear();
        // `disappear` follows an action that already asked for dismissal and must not ask a second
        // time.
        EXPECT_EQ(dismissed.size(), 1);
        if (!c.written) {
            EXPECT_EQ(assigned.size(), 0);
            // With nothing written, the asked mark stays as the case set it up: true after an
            // earlier no, absent if never asked.
            EXPECT_EQ(defaults.boolValue(QStringLiteral("resultSharingAsked")),
                      c.stored ? std::optional(true) : std::nullopt);
            continue;
        }
        EXPECT_EQ(defaults.boolValue(QStringLiteral("shareUpdateResults")), c.written);
        EXPECT_EQ(defaults.boolValue(QStringLiteral("resultSharingAsked")), true);
        EXPECT_EQ(model->shareUpdateResults(), *c.written);
    }
}

TEST_F(WhatsNew, AUserNeverAskedWhoClosedWithoutAnsweringIsAskedTickedAgain)
{
    const auto first = present();
    first->appear();
    first->markSeenAndDismiss();
    first->disappear();
    // Closing marks the version as seen although the sharing question stays open; the two are
    // stored separately.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("whatsNewSeenVersion")), "1.5.2");

    const auto again = present();
    again->appear();
    EXPECT_TRUE(again->share());
    EXPECT_FALSE(model->resultSharingAsked());
}

TEST_F(WhatsNew, WindowsLinkOpensOnlyAnHttpsSite)
{
    const auto site = present(WhatsNewPresenter::editionItems(), QStringLiteral("https://example.org"));
    // The hint shows the host without its scheme, while the opened address keeps the scheme and
    // gains the `#windows` fragment.
    EXPECT_EQ(site->windowsHint(), "Opens example.org");
    site->openWindowsLink();
    EXPECT_TRUE(eventually([&] { return !urlOpener.asked.isEmpty(); }));
    EXPECT_EQ(urlOpener.asked, QStringList{"https://example.org#windows"});

    // In turn: no site, plain http, no scheme, and https without a host. Each must give an empty
    // hint and open nothing.
    for (const char *root : {"", "http://example.org", "example.org", "https://"}) {
        SCOPED_TRACE(root);
        urlOpener.asked.clear();
        const auto none = present(WhatsNewPresenter::editionItems(), QString::fromUtf8(root));
        EXPECT_EQ(none->windowsHint(), "");
        none->openWindowsLink();
        // Opening may happen later through the event loop, as the wait above allows for, so
        // pending events run before the check; otherwise a queued opening would go unnoticed.
        drainEvents();
        EXPECT_TRUE(urlOpener.asked.isEmpty());
    }
}

} // namespace
