#include "SettingsWindowFixture.h"

#include "support/Eventually.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/settings/SupportFeedbackPresenter.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillmoss::test {
namespace {

const QString feedback = QStringLiteral("Send feedback");

// The Settings window's content as the app makes it, opened on About, over a context that holds
// an HTTP client and a file chooser; the build has no support server.
class SettingsFeedbackQml : public SettingsWindowFixture
{
protected:
    std::unique_ptr<QQuickItem> settingsWindow(bool canSend = true)
    {
        defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("about"));
        return settingsContent(canSend);
    }

    // The blocks are the list's items, not its children, so the search goes by items.
    static QQuickItem *form(QQuickItem &root)
    {
        for (QQuickItem *child : root.childItems()) {
            if (child->objectName() == QLatin1String("supportForm"))
                return child;
            if (QQuickItem *found = form(*child))
                return found;
        }
        return nullptr;
    }

    static SupportFeedbackPresenter *presenterOf(QQuickItem *form)
    {
        return form ? qobject_cast<SupportFeedbackPresenter *>(form->property("presenter").value<QObject *>())
                    : nullptr;
    }

    // Collapsing lets go of the block's content by a deferred delete.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(SettingsFeedbackQml, TheFeedbackBlockHoldsASupportFormMadeAnewEachTimeItOpens)
{
    const auto view = settingsWindow();
    ASSERT_TRUE(view);
    const QImage image = harness.render(*view);
    EXPECT_FALSE(image.isNull());
    QQuickItem *shown = form(*view);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_GT(shown->height(), 300);
    QPointer<SupportFeedbackPresenter> first = presenterOf(shown);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->topic(), QStringLiteral("Update not working"));
    EXPECT_FALSE(first->canSend());

    // The chooser the form opens is the host's, and what it picks stays with this form.
    QTemporaryDir folder;
    const QString shot = QDir(folder.path()).filePath(QStringLiteral("screen.png"));
    QFile file(shot);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(100, 'x')) == 100);
    file.close();
    chooser.openedFiles = {shot};
    first->addAttachment();
    ASSERT_TRUE(eventually([&] { return first->hasAttachments(); }));
    first->setName(QStringLiteral("Ada"));

    auto *window = view->findChild<SettingsWindowPresenter *>();
    ASSERT_TRUE(window);
    window->toggleSection(feedback);
    settle();
    EXPECT_EQ(form(*view), nullptr);
    EXPECT_TRUE(first.isNull()) << "the form's presenter outlived its form";

    window->toggleSection(feedback);
    settle();
    SupportFeedbackPresenter *second = presenterOf(form(*view));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->name().isEmpty());
    EXPECT_FALSE(second->hasAttachments());
    EXPECT_EQ(second->topic(), QStringLiteral("Update not working"));

    // Without a support server nothing leaves, and the form says so.
    second->setEmail(QStringLiteral("ada@example.com"));
    second->setMessage(QStringLiteral("The update never finishes."));
    ASSERT_TRUE(second->canSend());
    QSignalSpy finished(second, &SupportFeedbackPresenter::sendFinished);
    second->send();
    ASSERT_TRUE(finished.size() == 1 || finished.wait(5000));
    EXPECT_EQ(second->status(), QStringLiteral("Support is temporarily unavailable. Please try again."));
    EXPECT_FALSE(second->statusIsSuccess());
    EXPECT_TRUE(http.requests().isEmpty());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

TEST_F(SettingsFeedbackQml, WithoutTheMeansToSendTheFormShowsAndDoesNothing)
{
    const auto view = settingsWindow(false);
    ASSERT_TRUE(view);
    harness.render(*view);
    QQuickItem *shown = form(*view);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(presenterOf(shown), nullptr);
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
