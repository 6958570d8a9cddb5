/*
 * Runs the page's QML components in a Qt Quick window and treats them as a user would. A test
 * creates a component from a line of QML, sets its properties, has the harness render it, then
 * finds items by object name or class name, clicks or points at them and reads the result.
 * Positions and window events need the rendering first. The toast tests cover the whole way round:
 * a notice set on the model reaches the toast through its presenter, and clicks and hovering come
 * back to the model.
 */
#include "UpdatesPageFixture.h"

#include "ui/pages/CompletionToastPresenter.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// Every item under `root` in the item tree, which also holds what repeaters made.
QList<QQuickItem *> itemsUnder(QQuickItem &root)
{
    // Goes depth first, each item ahead of its own children. The root itself is not in the list.
    QList<QQuickItem *> found;
    for (QQuickItem *item : root.childItems()) {
        found.append(item);
        found.append(itemsUnder(*item));
    }
    return found;
}

// Returns the first match in tree order, or null if there is none, so a caller that uses the
// result directly depends on the name being there.
QQuickItem *child(QQuickItem &root, const char *name)
{
    for (QQuickItem *item : itemsUnder(root)) {
        if (item->objectName() == QLatin1String(name))
            return item;
    }
    return nullptr;
}

QList<QQuickItem *> itemsOfType(QQuickItem &root, const char *className)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : itemsUnder(root)) {
        // QML adds a generated suffix to the class name of a component, so only the beginning can
        // be compared. A short name such as "Rule" also matches any longer class name that starts
        // with it.
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(className)))
            found.append(item);
    }
    return found;
}

int visibleCount(const QList<QQuickItem *> &items)
{
    // isVisible is also false for an item under a hidden parent, so this counts what can really be
    // seen.
    return int(std::count_if(items.cbegin(), items.cend(), [](QQuickItem *item) { return item->isVisible(); }));
}

QPoint centreOf(QQuickItem &item)
{
    // Mouse events take window coordinates, so the centre has to be mapped from the item's own.
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

void click(QQuickItem &target)
{
    QTest::mouseClick(target.window(), Qt::LeftButton, {}, centreOf(target));
    // Lets queued work from the click finish before the test looks at the result. The target must
    // already be in a window.
    QCoreApplication::processEvents();
}

// A hover handler takes the window's first move as the pointer coming in, and hovers from the
// second.
void pointAt(QQuickWindow *window, QPoint point)
{
    // One pixel to the left, so that the second call is a real move. The point therefore has to
    // lie at least a pixel inside the item that is to be hovered.
    QTest::mouseMove(window, point - QPoint(1, 0));
    QTest::mouseMove(window, point);
    QCoreApplication::processEvents();
}

class UpdatesPageViews : public UpdatesPageFixture
{
protected:
    std::unique_ptr<QQuickItem> make(const QByteArray &qml)
    {
        std::unique_ptr<QObject> object = harness.create("import Quillmoss.Pages\n" + qml);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. After a failure the caller may get null.
        EXPECT_TRUE(object) << describe(harness.warnings).toStdString();
        EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
        // Hands the object over to the caller. The QML must have an Item at its root, as the cast
        // gives null for any other type.
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

    // A toast over the model's notice, in a stage with room around it for the pointer.
    std::unique_ptr<QQuickItem> makeToast()
    {
        // The toast starts at (100, 40) in the stage, which leaves points such as (20, 20) free
        // for a pointer outside it. It takes its presenter from the stage through a binding, so
        // setting the stage's property after creation is enough.
        auto stage = make("Item { width: 1000; height: 160; property CompletionToastPresenter presenter; "
                          "CompletionToast { objectName: \"toast\"; x: 100; y: 40; presenter: parent.presenter } }");
        stage->setProperty("presenter", QVariant::fromValue<QObject *>(&toastPresenter));
        harness.render(*stage);
        return stage;
    }

    static QList<QUrl> bundles(int count)
    {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i)
            urls.append(QUrl::fromLocalFile(QStringLiteral("/Applications/App%1.app").arg(i)));
        return urls;
    }

    // Initialised from the model, which the base class must therefore create in its constructor.
    // As a member it outlives the stages, which are local to the tests.
    CompletionToastPresenter toastPresenter{*model};
};

} // namespace

TEST_F(UpdatesPageViews, ErrorBannerShowsTheTerminalButtonBeforeDismissOnlyWhenOffered)
{
    auto banner = make("ErrorBanner { width: 760; message: \"<b>brew</b> failed\" }");
    harness.render(*banner);
    QQuickItem *terminal = child(*banner, "openTerminal");
    QQuickItem *dismiss = child(*banner, "dismiss");
    ASSERT_TRUE(terminal && dismiss);
    // The button exists even when it is not offered, so it can be looked up once and used after it
    // appears.
    EXPECT_FALSE(terminal->isVisible());
    EXPECT_TRUE(dismiss->isVisible());

    banner->setProperty("offersTerminal", true);
    // Showing the button changes the layout, so the banner is rendered again before positions are
    // compared.
    harness.render(*banner);
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_LT(terminal->mapToScene({}).x() + terminal->width(), dismiss->mapToScene({}).x());

    // These signals are declared in QML and have no C++ member to point to, so the spy needs their
    // names as strings.
    QSignalSpy opened(banner.get(), SIGNAL(openTerminal()));
    QSignalSpy dismissed(banner.get(), SIGNAL(dismiss()));
    click(*terminal);
    click(*dismiss);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(UpdatesPageViews, ErrorBannerWrapsALongMessageClearOfItsButtons)
{
    auto banner = make("ErrorBanner { width: 640; offersTerminal: true }");
    banner->setProperty("message", QStringLiteral("<i>Homebrew</i> could not finish: ").repeated(8));
    harness.render(*banner);
    QQuickItem *message = nullptr;
    // The message is recognised by how its text begins, which also shows that the tag reached the
    // item unchanged.
    for (QQuickItem *text : itemsOfType(*banner, "QQuickText")) {
        if (text->property("text").toString().startsWith(QLatin1String("<i>Homebrew")))
            message = text;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->property("textFormat").toInt(), 0) << "plain text: tags show as written";
    EXPECT_GT(message->property("lineCount").toInt(), 1);
    const double messageEnd = message->mapToScene({}).x() + message->width();
    EXPECT_GE(child(*banner, "openTerminal")->mapToScene({}).x() - messageEnd, 16);
}

TEST_F(UpdatesPageViews, ToastDrawsAtMostThreeIconsTheFirstOnTop)
{
    model->showCompletionNotice(QStringLiteral("Updated 5 apps."), bundles(5));
    auto stage = makeToast();
    QQuickItem *icons = child(*stage, "icons");
    ASSERT_TRUE(icons);
    EXPECT_TRUE(icons->isVisible());
    EXPECT_FALSE(child(*stage, "checkMark")->isVisible());
    QList<QQuickItem *> drawn = itemsOfType(*icons, "AppIcon");
    ASSERT_EQ(drawn.size(), 3);
    // The order in the item tree need not be the order on screen, so the icons are sorted from
    // left to right before first, second and third mean anything.
    std::sort(drawn.begin(), drawn.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
    EXPECT_EQ(drawn[0]->property("path").toString(), "/Applications/App0.app");
    EXPECT_GT(drawn[0]->z(), drawn[1]->z());
    EXPECT_GT(drawn[1]->z(), drawn[2]->z());
    // Neighbours start 24 - 7 = 17 apart.
    EXPECT_DOUBLE_EQ(drawn[1]->x() - drawn[0]->x(), 24 - 7);

    // The toast stays in place while the notice changes, so the swap from icons to check mark has
    // to come from its bindings.
    model->showCompletionNotice(QStringLiteral("Backed up."), {});
    EXPECT_TRUE(child(*stage, "checkMark")->isVisible());
    EXPECT_FALSE(icons->isVisible());
}

TEST_F(UpdatesPageViews, ToastKeepsAShortMessageOnOneLineAndWrapsALongOneAt420)
{
    model->showCompletionNotice(QStringLiteral("Ignored 2 apps."), {});
    auto stage = makeToast();
    QQuickItem *message = child(*stage, "message");
    EXPECT_TRUE(toastPresenter.messageFitsOneLine());
    // On one line the item is exactly as wide as its text. A fixed width would leave a gap after a
    // short message.
    EXPECT_DOUBLE_EQ(message->width(), message->implicitWidth());
    EXPECT_EQ(message->property("lineCount").toInt(), 1);

    model->showCompletionNotice(QStringLiteral("Updated Alpha, Bravo, Charlie, Delta, Echo, Foxtrot, Golf, Hotel, "
                                               "India, Juliett and Kilo to their latest versions."),
                                {});
    EXPECT_FALSE(toastPresenter.messageFitsOneLine());
    // The presenter's decision and the drawn width must agree: once the message no longer fits,
    // the width is set and no longer follows the text.
    EXPECT_DOUBLE_EQ(message->width(), 420);
    EXPECT_GT(message->property("lineCount").toInt(), 1);
}

TEST_F(UpdatesPageViews, ToastReportsThePointerRestingOnIt)
{
    model->showCompletionNotice(QStringLiteral("Ignored 2 apps."), {});
    auto stage = makeToast();
    QQuickItem *toast = child(*stage, "toast");
    pointAt(stage->window(), centreOf(*toast));
    EXPECT_TRUE(model->completionNoticeHovered());
    // Still inside the stage but left of and above the toast, so the pointer leaves the toast
    // without leaving the window.
    pointAt(stage->window(), QPoint(20, 20));
    EXPECT_FALSE(model->completionNoticeHovered());
    EXPECT_TRUE(model->completionNotice().has_value()) << "leaving re-arms the timer, it does not dismiss";
}

TEST_F(UpdatesPageViews, ToastUndoClearsTheNoticeBeforeItsActionRuns)
{
    int runs = 0;
    // Starts with a text, so std::nullopt below can only come from the action having read the
    // notice after it was cleared.
    std::optional<QString> noticeDuringUndo = QStringLiteral("not run");
    model->showCompletionNotice(QStringLiteral("Ignored 2 apps."), bundles(2), [&]() -> QCoro::Task<void> {
        ++runs;
        noticeDuringUndo = model->completionNotice();
        co_return;
    });
    auto stage = makeToast();
    QQuickItem *undo = child(*stage, "undo");
    ASSERT_TRUE(undo->isVisible());
    click(*undo);
    // The undo action is a coroutine that refers to this test's locals, so it has to finish before
    // the test returns.
    drainEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(noticeDuringUndo, std::nullopt);
    EXPECT_FALSE(toastPresenter.shows());
    EXPECT_TRUE(model->completionIcons().isEmpty());
}

TEST_F(UpdatesPageViews, ToastDismissClearsTheNoticeAndOffersNoUndoWithoutAnAction)
{
    model->showCompletionNotice(QStringLiteral("Backed up."), {});
    auto stage = makeToast();
    EXPECT_FALSE(child(*stage, "undo")->isVisible());
    click(*child(*stage, "dismiss"));
    EXPECT_FALSE(model->completionNotice().has_value());
}

TEST_F(UpdatesPageViews, PosterInstallsOncePerPressAndShowsTextAsWritten)
{
    auto poster = make("PosterLine { width: 720; name: \"<b>Vault</b>\"; subline: \"Fixes <i>this</i>\" }");
    harness.render(*poster);
    QSignalSpy installs(poster.get(), SIGNAL(install()));
    QQuickItem *button = nullptr;
    for (QQuickItem *item : itemsOfType(*poster, "QMButton"))
        button = item;
    ASSERT_TRUE(button);
    click(*button);
    // A second press has to count again: the line does not lock itself after the first, and
    // neither press may be reported twice.
    click(*button);
    EXPECT_EQ(installs.count(), 2);
    int plainTexts = 0;
    for (QQuickItem *text : itemsOfType(*poster, "QQuickText")) {
        const QString shown = text->property("text").toString();
        // Counts a text only if it is both unchanged and plain, so the total of 2 needs the name
        // and the subline to pass.
        if (shown == "<b>Vault</b>" || shown == "Fixes <i>this</i>")
            plainTexts += text->property("textFormat").toInt() == 0 ? 1 : 0;
    }
    EXPECT_EQ(plainTexts, 2);
}

TEST_F(UpdatesPageViews, RecentCardRulesItsLinesAndLeavesAClearSquareWithoutAnIcon)
{
    // Set before the entries are made, since their dates are counted back from this clock.
    clock.setNow(QDateTime(QDate(2026, 3, 12), QTime(10, 0), Qt::UTC));
    history->setEntries({updated("gone", 3600, "1.4.2", "1.4.3")});
    const auto page = makePage();
    auto card = make("RecentUpdatesCard { width: 720 }");
    card->setProperty("entries", QVariant::fromValue<QObject *>(page->recentModel()));
    harness.render(*card);

    EXPECT_EQ(visibleCount(itemsOfType(*card, "Rule")), 1) << "under the header only";
    QQuickItem *square = child(*card, "iconSquare");
    ASSERT_TRUE(square);
    // The square keeps its full size without an icon, so the texts of a line with no icon start
    // where the others do.
    EXPECT_EQ(square->size(), QSizeF(28, 28));
    EXPECT_EQ(visibleCount(itemsOfType(*square, "AppIcon")), 0);
    const QList<QQuickItem *> versions = itemsOfType(*card, "ChangedVersion");
    ASSERT_EQ(versions.size(), 1);
    const QString styled = versions[0]->property("label").value<QQuickItem *>()->property("text").toString();
    // Only the part that differs is coloured: 1.4.2 and 1.4.3 share "1.4.", which stays outside
    // the font tag, and the tag encloses just the "3".
    EXPECT_TRUE(styled.startsWith(QLatin1String("1.4.<font"))) << styled.toStdString();
    EXPECT_TRUE(styled.endsWith(QLatin1String(">3</font>"))) << styled.toStdString();

    history->setEntries({updated("a", 60), updated("b", 120), updated("c", 180)});
    card->setProperty("entries", QVariant::fromValue<QObject *>(page->recentModel()));
    // One rule under the header and one between each two lines: with three lines, 1 + 2 = 3. The
    // last line has none below it.
    EXPECT_EQ(visibleCount(itemsOfType(*card, "Rule")), 3);

    QSignalSpy viewHistory(card.get(), SIGNAL(viewHistory()));
    // The item and the card's signal have the same name: the click goes to the item, the spy
    // listens to the card.
    click(*child(*card, "viewHistory"));
    EXPECT_EQ(viewHistory.count(), 1);
}
