#include "CountingWorkspaceIcons.h"
#include "FoundationHarness.h"
#include "support/Eventually.h"
#include "ui/foundation/PaletteColors.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

const QColor iconColor(0x20, 0x90, 0x40);

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

QColor placeholderOnWhite()
{
    const QColor control = paletteColor(PaletteName::control, false, {}).toQColor();
    const double a = control.alphaF();
    return QColor::fromRgbF(float(control.redF() * a + 1 - a), float(control.greenF() * a + 1 - a),
                            float(control.blueF() * a + 1 - a));
}

QList<QQuickItem *> iconsIn(QQuickItem &root)
{
    QList<QQuickItem *> icons;
    for (QQuickItem *item : root.childItems()) {
        if (item->property("loaded").isValid() && item->property("path").isValid())
            icons.append(item);
    }
    return icons;
}

QQuickItem *imageOf(QQuickItem &icon)
{
    for (QQuickItem *item : icon.childItems()) {
        if (item->inherits("QQuickImage"))
            return item;
    }
    return nullptr;
}

// The foundation's app icons drawn from squares of one colour, counted.
struct IconHarness {
    test::FoundationHarness harness;
    std::shared_ptr<test::CountingWorkspaceIcons> workspace = std::make_shared<test::CountingWorkspaceIcons>(iconColor);

    IconHarness() { harness.foundation.appIcons()->setWorkspace(workspace); }
};

const QByteArray hundredApps = R"(
    Grid {
        columns: 10
        Repeater {
            model: 100
            AppIcon { required property int index; path: "/Applications/App " + index + ".app"; size: 24 }
        }
    })";

} // namespace

TEST(AppIcon, AListOfNewAppsDrawsPlaceholdersFirstThenTheIcons)
{
    IconHarness icons;
    const auto root = icons.harness.create(hundredApps);
    ASSERT_TRUE(root) << test::describe(icons.harness.warnings).toStdString();
    auto *grid = qobject_cast<QQuickItem *>(root.get());
    ASSERT_EQ(grid->size(), QSizeF(240, 240));

    // The first frame: no icon work yet, a placeholder everywhere.
    QImage frame = icons.harness.render(*grid);
    EXPECT_EQ(icons.workspace->requests(), 0);
    const QColor placeholder = placeholderOnWhite();
    for (int i = 0; i < 100; ++i) {
        const QPoint middle(i % 10 * 24 + 12, i / 10 * 24 + 12);
        ASSERT_TRUE(near(frame.pixelColor(middle), placeholder)) << i;
    }

    const QList<QQuickItem *> views = iconsIn(*grid);
    ASSERT_EQ(views.size(), 100);
    ASSERT_TRUE(test::eventually([&] {
        return std::all_of(views.begin(), views.end(),
                           [](QQuickItem *view) { return view->property("loaded").toBool(); });
    }));
    frame = grid->window()->grabWindow();
    for (int i = 0; i < 100; ++i) {
        const QPoint middle(i % 10 * 24 + 12, i / 10 * 24 + 12);
        ASSERT_TRUE(near(frame.pixelColor(middle), iconColor)) << i;
    }
    EXPECT_EQ(icons.workspace->requests(), 100);
    EXPECT_EQ(icons.harness.foundation.appIcons()->cache().count(), 100);
    EXPECT_TRUE(icons.harness.warnings.isEmpty()) << test::describe(icons.harness.warnings).toStdString();
}

TEST(AppIcon, ASecondViewOfAnIconDrawsItAtOnceAndRendersNothing)
{
    IconHarness icons;
    const auto first = icons.harness.create(R"(AppIcon { path: "/Applications/Notes.app"; size: 24 })");
    ASSERT_TRUE(first) << test::describe(icons.harness.warnings).toStdString();
    ASSERT_TRUE(test::eventually([&] { return first->property("loaded").toBool(); }));
    ASSERT_EQ(icons.workspace->requests(), 1);

    // 24.7 has the key of 24: the same icon, stretched to its frame.
    const auto second = icons.harness.create(R"(
        Rectangle {
            width: 30; height: 30; color: "white"
            AppIcon { objectName: "again"; path: "/Applications/Notes.app"; size: 24.7 }
        })");
    ASSERT_TRUE(second) << test::describe(icons.harness.warnings).toStdString();
    QQuickItem *again = second->findChild<QQuickItem *>("again");
    EXPECT_TRUE(again->property("loaded").toBool());
    const QImage frame = icons.harness.render(*qobject_cast<QQuickItem *>(second.get()));
    EXPECT_TRUE(near(frame.pixelColor(12, 12), iconColor));
    EXPECT_TRUE(near(frame.pixelColor(24, 24), iconColor));
    EXPECT_EQ(frame.pixelColor(27, 27), QColor(Qt::white));

    // Any render the second view started has ended once the pool is idle.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(icons.workspace->requests(), 1);
    EXPECT_TRUE(icons.harness.warnings.isEmpty()) << test::describe(icons.harness.warnings).toStdString();
}

TEST(AppIcon, AViewGoneWhileItsIconRendersLeavesTheRenderToFinishAlone)
{
    IconHarness icons;
    const auto appIcons = icons.harness.foundation.appIcons();
    icons.workspace->holdAnswers();
    auto view = icons.harness.create(R"(AppIcon { path: "/Applications/Notes.app"; size: 32 })");
    ASSERT_TRUE(view) << test::describe(icons.harness.warnings).toStdString();
    ASSERT_TRUE(test::countReaches([&] { return icons.workspace->requests(); }, 1));

    view.reset();
    icons.workspace->letAnswersGo();
    EXPECT_TRUE(test::eventually([&] { return appIcons->rendering() == 0; }));
    EXPECT_TRUE(appIcons->cache().image("/Applications/Notes.app@32"));
    EXPECT_EQ(icons.workspace->requests(), 1);
    EXPECT_TRUE(icons.harness.warnings.isEmpty()) << test::describe(icons.harness.warnings).toStdString();
}

TEST(AppIcon, AnotherPathStopsTheWaitForTheFirstAndShowsItsOwnIcon)
{
    IconHarness icons;
    icons.workspace->holdAnswers();
    const auto view = icons.harness.create(R"(AppIcon { path: "/Applications/Notes.app"; size: 24 })");
    ASSERT_TRUE(view) << test::describe(icons.harness.warnings).toStdString();
    ASSERT_TRUE(test::countReaches([&] { return icons.workspace->requests(); }, 1));

    // Paths may hold any character; the image's address carries them to the provider.
    const QString other = "/Applications/Mail #2 ?100% ü.app";
    view->setProperty("path", other);
    EXPECT_FALSE(view->property("loaded").toBool());
    icons.workspace->letAnswersGo();
    ASSERT_TRUE(test::eventually([&] { return view->property("loaded").toBool(); }));
    EXPECT_EQ(icons.workspace->paths(), QStringList({"/Applications/Notes.app", other}));
    QQuickItem *image = imageOf(*qobject_cast<QQuickItem *>(view.get()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->property("status").toInt(), 1); // Image.Ready
    const QImage frame = icons.harness.render(*qobject_cast<QQuickItem *>(view.get()));
    EXPECT_TRUE(near(frame.pixelColor(12, 12), iconColor));
    EXPECT_TRUE(icons.harness.warnings.isEmpty()) << test::describe(icons.harness.warnings).toStdString();
}
