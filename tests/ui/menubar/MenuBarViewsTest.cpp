/*
 * Loads the password prompt and the first-run page over presenters, in light and dark, and checks
 * their layout and that QML gives no warnings. Each case builds a new harness, applies the
 * appearance before the view is made and hands the presenter in as an initial property. The
 * presenter is declared before the view, so it is destroyed after it and the view does not outlive
 * what it shows. Pictures are saved only when an environment variable names a folder, and the
 * checks do not depend on them.
 */
#include "FoundationHarness.h"
#include "core/Clock.h"
#include "platform/AppActivation.h"
#include "scan/Notifier.h"
#include "support/FakeDesktop.h"
#include "support/RecordingNotificationCenter.h"
#include "ui/foundation/AppAppearance.h"
#include "ui/menubar/OnboardingPresenter.h"
#include "ui/menubar/PasswordPromptPresenter.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The descendant of `item` whose `title` is `title`.
QQuickItem *titled(QQuickItem *item, const QString &title)
{
    // Searches depth first, beginning with the item itself, and gives the first match or null. An
    // item without the property yields an empty string, so an empty `title` would match the first
    // such item.
    if (item->property("title").toString() == title)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = titled(child, title))
            return found;
    }
    return nullptr;
}

// Where a test leaves its pictures for people to look at: $QUILLMOSS_SCREENSHOTS, or nowhere.
void keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + u".png"_s));
}

} // namespace

// Both appearances: the prompt's content asks for at least 200 points of height and as much
// as it needs with and without the refusal line, its buttons at the bottom right inside the
// padding.
TEST(MenuBarViews, ThePromptsContentFitsItsWindow)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const bool retry : {false, true}) {
            FoundationHarness harness;
            harness.foundation.appearance().apply(appearance);
            // The answer goes nowhere, because the test only lays the prompt out and does not
            // submit it.
            PasswordPromptPresenter presenter(u"Notebook"_s, retry, [](SecretPointer) {});
            QQmlComponent component(&harness.engine, QUrl(u"qrc:/qt/qml/Quillmoss/MenuBar/PasswordPromptView.qml"_s));
            const auto view = FoundationHarness::createItem(
                component, {{u"presenter"_s, QVariant::fromValue<QObject *>(&presenter)}});
            ASSERT_TRUE(view);
            EXPECT_GE(view->implicitHeight(), 200);
            // The view gets exactly the height it asked for, so if that were too small for the
            // content, the button would sink below the limit checked further down.
            view->setSize(QSizeF(380, view->implicitHeight()));
            const QImage image = harness.render(*view);
            // Four different names, from prompt-first-light to prompt-retry-dark, keep the cases
            // from overwriting each other's pictures.
            keep(image, u"prompt-%1-%2"_s.arg(retry ? u"retry" : u"first",
                                              appearance == Appearance::dark ? u"dark" : u"light"));
            QQuickItem *continueButton = titled(view.get(), u"Continue"_s);
            ASSERT_TRUE(continueButton);
            // The button sits inside nested items, so its rectangle is mapped to the scene before
            // it is compared with the view's edges.
            const QRectF button =
                continueButton->mapRectToScene(QRectF(0, 0, continueButton->width(), continueButton->height()));
            // The padding is 24, with half a point of play. The right edge is pinned to 380 - 24 =
            // 356, while the bottom is only an upper limit, so a button that sits higher passes
            // too.
            EXPECT_LE(button.bottom(), view->height() - 24 + 0.5) << "retry " << retry;
            EXPECT_NEAR(button.right(), 380 - 24, 0.5);
            EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
        }
    }
}

TEST(MenuBarViews, TheFirstRunPageInEachNotificationState)
{
    using Status = NotificationCenter::AuthorizationStatus;
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const auto &[status, name] :
             {std::pair{Status::notDetermined, u"not-asked"_s}, std::pair{Status::authorized, u"allowed"_s},
              std::pair{Status::denied, u"declined"_s}}) {
            FoundationHarness harness;
            harness.foundation.appearance().apply(appearance);
            RecordingNotificationCenter center;
            // Set before the notifier is made over the center, so that it finds this state from
            // the start.
            center.status = status;
            Notifier notifier(center, harness.defaults, harness.globalDefaults, Clock::system());
            AppActivation activation;
            RecordingUrlOpener urls;
            OnboardingPresenter presenter({.notifier = notifier, .activation = activation, .urls = urls, .finish = {}});
            QQmlComponent component(&harness.engine, QUrl(u"qrc:/qt/qml/Quillmoss/MenuBar/OnboardingView.qml"_s));
            const auto view = FoundationHarness::createItem(
                component, {{u"presenter"_s, QVariant::fromValue<QObject *>(&presenter)}});
            ASSERT_TRUE(view);
            // The main window's size while it shows the first run, below its menus.
            view->setSize(QSizeF(716, 534));
            keep(harness.render(*view),
                 u"onboarding-%1-%2"_s.arg(name, appearance == Appearance::dark ? u"dark" : u"light"));
            // titled() also finds items that are hidden, so visibility is checked too: a missing
            // button and a hidden one both count as not offered, which is right for every state
            // but denied.
            EXPECT_EQ(titled(view.get(), u"Open Notification Settings"_s) != nullptr
                          && titled(view.get(), u"Open Notification Settings"_s)->isVisible(),
                      status == Status::denied);
            EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
        }
    }
}
