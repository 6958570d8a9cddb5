/*
 * Loads the real settings content into a window and checks that dressing the window removes its
 * frame and ties its size to the content. The foundation is attached to the engine before the host
 * makes the window from the QML. The content's root item then supplies the expected size.
 */
#include "app/SettingsWindow.h"
#include "app/SceneHost.h"
#include "core/Clock.h"
#include "records/AppTranslator.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/foundation/Foundation.h"
#include "ui/window/ShortcutCenter.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

TEST(SettingsWindow, HasNoTitleBarAndTakesItsContentsSize)
{
    InMemoryUserDefaults defaults;
    const InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    const AppTranslator translator(defaults, global);
    Foundation foundation(defaults, translator, nullptr);
    QQmlEngine engine;
    foundation.attach(engine);
    ShortcutCenter shortcuts(defaults, Clock::system());
    SceneHost host(engine, {u"settings"_s, u"Settings"_s, QUrl(u"qrc:/qt/qml/Quillmoss/App/SettingsContent.qml"_s)},
                   {{u"shortcuts"_s, QVariant::fromValue<QObject *>(&shortcuts)}});
    QQuickWindow *window = host.make();
    ASSERT_TRUE(window);
    dressSettingsWindow(*window);

    EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window->flags() & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint));
    QQuickItem *root = window->contentItem()->childItems().value(0);
    ASSERT_TRUE(root);
    // Implicit sizes are fractional and window sizes whole, so both are rounded. Equal minimum and
    // maximum sizes keep the window from being resized by hand.
    const QSize content(qRound(root->implicitWidth()), qRound(root->implicitHeight()));
    EXPECT_EQ(window->size(), content);
    EXPECT_EQ(window->minimumSize(), content);
    EXPECT_EQ(window->maximumSize(), content);

    // The window must follow later content changes too, and at once, since no events are processed
    // before the checks.
    root->setImplicitWidth(700);
    EXPECT_EQ(window->size(), QSize(700, content.height()));
    EXPECT_EQ(window->maximumSize(), QSize(700, content.height()));
}
