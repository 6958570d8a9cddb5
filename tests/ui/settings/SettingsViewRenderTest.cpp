#include "ColorChecks.h"
#include "FoundationHarness.h"
#include "support/ModelFixture.h"
#include "ui/foundation/AppTheme.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/window/Beep.h"
#include "ui/window/ShortcutCenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

class QuietBeep final : public Beep
{
public:
    void play() override {}
};

// The Settings view over a real model, drawn offscreen; its window state lives in the defaults
// the palette and the theme picker read too.
class SettingsViewTest : public test::ModelFixture
{
protected:
    void show()
    {
        QQmlComponent component(&harness.engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Settings/SettingsView.qml")));
        view = test::FoundationHarness::createItem(
            component, {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(&presenter)},
                        {QStringLiteral("content"), QVariant::fromValue<QObject *>(&content)},
                        {QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&shortcuts)}});
        ASSERT_TRUE(view);
        image = harness.render(*view);
        // For review: the window as drawn, by the name the test gives.
        if (const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS"); !folder.isEmpty() && !shot.isEmpty())
            image.save(folder + u'/' + shot + QStringLiteral(".png"));
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }

    QQuickItem *field() const { return view->property("searchField").value<QQuickItem *>(); }
    QQuickItem *card() const { return view->property("card").value<QQuickItem *>(); }

    // The block drawn for `id`; the list's blocks are its items, not its children.
    static QQuickItem *sectionItem(QQuickItem &root, const QString &id)
    {
        for (QQuickItem *child : root.childItems()) {
            if (child->property("sectionId").toString() == id)
                return child;
            if (QQuickItem *found = sectionItem(*child, id))
                return found;
        }
        return nullptr;
    }

    // The query as the field hands it on after the pause.
    void searchFor(const char *text)
    {
        presenter.state().setSearchText(QString::fromUtf8(text));
        clock.advance(SettingsWindowPresenter::debounce);
        drainEvents();
    }

    test::FoundationHarness harness;
    std::unique_ptr<QuillmossModel> model = makeModel();
    ShortcutCenter shortcuts{harness.defaults, clock};
    QuietBeep beep;
    bool reduceMotion = true;
    SettingsWindowPresenter presenter{
        {.model = *model, .defaults = harness.defaults, .clock = clock, .reduceMotion = [this] {
             return reduceMotion;
         }}};
    SettingsContentPresenter content{
        {.model = *model, .shortcuts = shortcuts, .beep = beep, .appVersion = QStringLiteral("1.5.2")}};
    std::unique_ptr<QQuickItem> view;
    QImage image;
    QString shot;
};

} // namespace

TEST_F(SettingsViewTest, TheWindowHasItsFixedSizeAndTheCardStandsOnTheThemesGround)
{
    const struct {
        const char *theme;
        QColor ground;
    } cases[] = {
        {"grey", test::light(PaletteName::canvas)},
        {"green", AppThemes::backgroundColor(AppTheme::green, false).toQColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theme);
        harness.defaults.setString(QStringLiteral("appTheme"), QString::fromLatin1(c.theme));
        // The About tab ends well above the card's bottom, so its ground shows there.
        harness.defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("about"));
        shot = QStringLiteral("settings-about-") + QString::fromLatin1(c.theme);
        show();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(580, 640));
        const QPoint ground = QPoint(40, 620) * image.devicePixelRatio();
        EXPECT_TRUE(test::isNear(image.pixelColor(ground), c.ground, 2));
    }
}

TEST_F(SettingsViewTest, CtrlFFocusesTheSearchAndCtrlWClosesTheWindow)
{
    show();
    QQuickWindow *window = view->window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(field()->property("focused").toBool());
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field()->property("focused").toBool());
    EXPECT_TRUE(presenter.state().searchFocused());

    // Typed text searches after the pause: the matching blocks of every tab, expanded.
    for (const char key : {'d', 'a', 'r', 'k'})
        QTest::keyClick(window, key);
    EXPECT_EQ(presenter.state().searchText(), QStringLiteral("dark"));
    clock.advance(SettingsWindowPresenter::debounce);
    drainEvents();
    EXPECT_TRUE(view->property("searchMode").toBool());
    // Escape empties the field and the results at once.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(presenter.state().searchText(), QString());
    EXPECT_EQ(field()->property("input").value<QObject *>()->property("text").toString(), QString());
    EXPECT_FALSE(view->property("searchMode").toBool());

    ASSERT_TRUE(window->isVisible());
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingsViewTest, ANewQueryEasesBlocksInAndOutWhileAStartingSearchSwapsTheListAtOnce)
{
    reduceMotion = false;
    harness.runMotionOn(clock);
    show();
    const QString dropped = QStringLiteral("Updates at once");
    const QString kept = QStringLiteral("Appearance");
    const double tabsCardY = card()->y();

    // A search starts: its blocks are there at once; the tab strip's room closes over a moment.
    searchFor("da");
    QQuickItem *leaving = sectionItem(*view, dropped);
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_DOUBLE_EQ(leaving->opacity(), 1.0);
    const double closingCardY = card()->y();
    harness.passFrames(std::chrono::milliseconds(400));
    EXPECT_LT(card()->y(), closingCardY);
    EXPECT_LT(card()->y(), tabsCardY);
    const double searchCardY = card()->y();

    // A narrower query lets the block that no longer matches fade and fold away.
    searchFor("dark");
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_GT(leaving->opacity(), 0.0);
    harness.passFrames(std::chrono::milliseconds(400));
    EXPECT_FALSE(leaving->isVisible());
    QQuickItem *staying = sectionItem(*view, kept);
    ASSERT_TRUE(staying);
    EXPECT_TRUE(staying->isVisible());
    EXPECT_DOUBLE_EQ(staying->opacity(), 1.0);

    // A wider one brings it back the same way.
    searchFor("da");
    EXPECT_LT(leaving->opacity(), 1.0);
    EXPECT_LT(leaving->height(), leaving->implicitHeight());
    harness.passFrames(std::chrono::milliseconds(400));
    EXPECT_DOUBLE_EQ(leaving->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(leaving->height(), leaving->implicitHeight());

    // Under Reduce Motion everything takes its place at once.
    reduceMotion = true;
    harness.desktop.set({.reduceMotion = true});
    searchFor("dark");
    EXPECT_FALSE(leaving->isVisible());
    presenter.clearSearch();
    drainEvents();
    EXPECT_DOUBLE_EQ(card()->y(), tabsCardY);
    EXPECT_LT(searchCardY, tabsCardY);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST_F(SettingsViewTest, APressedHeaderSpringsTheContentOpenAndShutWhileOtherChangesShowAtOnce)
{
    harness.defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("appearance"));
    harness.runMotionOn(clock);
    show();
    const QString id = QStringLiteral("Appearance");
    QQuickItem *block = sectionItem(*view, id);
    ASSERT_TRUE(block);
    auto *header = block->property("header").value<QQuickItem *>();
    auto *body = block->property("body").value<QQuickItem *>();
    ASSERT_TRUE(header && body);
    ASSERT_TRUE(body->property("active").toBool());
    const double open = block->height();
    const auto press = [&] {
        QTest::mouseClick(view->window(), Qt::LeftButton, {},
                          header->mapToScene(QPointF(header->width() / 2, header->height() / 2)).toPoint());
    };

    // Closing keeps the content in view until the spring has shut it.
    press();
    EXPECT_TRUE(presenter.state().collapsedSections().contains(id));
    EXPECT_TRUE(body->property("active").toBool());
    harness.passFrames(std::chrono::milliseconds(600));
    EXPECT_FALSE(body->property("active").toBool());
    const double shut = block->height();
    EXPECT_LT(shut, open);

    // Opening starts from shut and springs to full height.
    press();
    EXPECT_FALSE(presenter.state().collapsedSections().contains(id));
    harness.passFrames(std::chrono::milliseconds(50));
    EXPECT_LT(block->height(), open);
    harness.passFrames(std::chrono::milliseconds(600));
    EXPECT_TRUE(body->property("active").toBool());
    EXPECT_DOUBLE_EQ(block->height(), open);

    // A change that is no press of the header, such as a reveal's, shows at once.
    presenter.toggleSection(id);
    // One frame, well within a spring.
    harness.passFrames(std::chrono::milliseconds(50));
    EXPECT_FALSE(body->property("active").toBool());
    EXPECT_DOUBLE_EQ(block->height(), shut);

    // Under Reduce Motion a press opens at once.
    harness.desktop.set({.reduceMotion = true});
    press();
    harness.passFrames(std::chrono::milliseconds(50));
    EXPECT_TRUE(body->property("active").toBool());
    EXPECT_DOUBLE_EQ(block->height(), open);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
