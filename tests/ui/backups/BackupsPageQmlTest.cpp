/*
 * Has the QML engine create the backups page, the data review and their presenters over the
 * fixture's objects, then checks them from C++. `declared` builds the tree with those objects as
 * root properties, and `presenterOf` fetches a QML-made presenter back out of its view so that a
 * test can drive it. One test follows a kept backup to a listed group and a settings request to
 * the shell's callback. The other changes a root property after creation and expects the review to
 * hold on to its first value.
 */
#include "BackupsPageFixture.h"
#include "FoundationHarness.h"
#include "app/AppShellActions.h"
#include "ui/backups/DataBackupReviewPresenter.h"

#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The page and the data review as the main window declares them: each presenter made in QML
// over the window's parts, the rollback side among them, and handed to its view once started.
class BackupsPageQml : public BackupsPageFixture
{
protected:
    std::unique_ptr<QQuickItem> declared(bool choosing)
    {
        QQmlComponent component(&harness.engine);
        // The root's properties are required, so creation fails if the map below leaves one out; a
        // property added here needs an entry there too. The review view holds null until its
        // presenter is ready, and a lookup through `presenterOf` before then gives null.
        component.setData(
            "import Quillmoss.Backups\nimport QtQuick\n"
            "Item { id: root; width: 860; height: 700\n"
            "  required property var model; required property var defaults; required property var clock\n"
            "  required property var shell; required property var rollback; required property bool choosing\n"
            "  required property var progress; required property var backupState\n"
            "  BackupsPage { objectName: 'page'; width: 800; presenter: page\n"
            "    BackupsPagePresenter { id: page; model: root.model; defaults: root.defaults; clock: root.clock\n"
            "      shell: root.shell; rollback: root.rollback; progress: root.progress\n"
            "      backupState: root.backupState } }\n"
            "  DataBackupReview { objectName: 'review'; presenter: review.ready ? review : null\n"
            "    DataBackupReviewPresenter { id: review; model: root.model; rollback: root.rollback\n"
            "      choosing: root.choosing } } }",
            QUrl());
        // The explicit template arguments make the variants carry `Clock *` and `AppShell *`
        // whatever the concrete type of the object is.
        return FoundationHarness::createItem(
            component, {{QStringLiteral("model"), QVariant::fromValue(model.get())},
                        {QStringLiteral("defaults"), QVariant::fromValue(&defaults)},
                        {QStringLiteral("clock"), QVariant::fromValue<Clock *>(&clock)},
                        {QStringLiteral("shell"), QVariant::fromValue<AppShell *>(&shell)},
                        {QStringLiteral("rollback"), QVariant::fromValue(center.get())},
                        {QStringLiteral("progress"), QVariant::fromValue(&DataProgress::shared())},
                        {QStringLiteral("backupState"), QVariant::fromValue(&BackupState::shared())},
                        {QStringLiteral("choosing"), choosing}});
    }

    template <typename Presenter>
    static Presenter *presenterOf(QQuickItem &root, const char *name)
    {
        QQuickItem *view = findNamedItem(root, QString::fromLatin1(name));
        // A missing view, an unset presenter and a presenter of another type all end as null, so
        // one `ASSERT_TRUE` in the caller covers the three.
        return view ? qobject_cast<Presenter *>(view->property("presenter").value<QObject *>()) : nullptr;
    }

    FoundationHarness harness;
    int settingsOpened = 0;
    AppShellActions shell{defaults, {}, [this] { ++settingsOpened; }};
};

TEST_F(BackupsPageQml, ThePageListsTheRollbackSidesStoreAndOpensSettingsThroughTheShell)
{
    builder.kept(QStringLiteral("com.example.notes"), QStringLiteral("1.0"), std::chrono::hours(24));
    listAndChoose({app(QStringLiteral("Notes"))});
    const auto root = declared(false);
    ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
    harness.render(*root);

    auto *page = presenterOf<BackupsPagePresenter>(*root, "page");
    ASSERT_TRUE(page);
    // The view told it that it appeared, so it builds its groups from the store in force.
    settle(*page);
    ASSERT_EQ(page->groups().size(), 1);
    EXPECT_EQ(page->groups().first().id, QStringLiteral("com.example.notes"));
    EXPECT_TRUE(page->actions().mayChange(QStringLiteral("com.example.notes")));

    page->openBackupSettings();
    EXPECT_EQ(settingsOpened, 1);
}

// The review keeps the mode it started in and measures once its view has it.
TEST_F(BackupsPageQml, TheReviewKeepsTheModeItOpenedIn)
{
    for (const bool choosing : {false, true}) {
        const auto root = declared(choosing);
        ASSERT_TRUE(root) << describe(harness.warnings).toStdString();
        auto *review = presenterOf<DataBackupReviewPresenter>(*root, "review");
        ASSERT_TRUE(review);
        EXPECT_EQ(review->choosing(), choosing);
        // The binding on `root.choosing` passes the new value on. In the first pass the root goes
        // from false to true and the presenter must still answer false; the second pass checks the
        // reverse.
        root->setProperty("choosing", !choosing);
        EXPECT_EQ(review->choosing(), choosing);
        EXPECT_TRUE(eventually([review] { return !review->measuring(); }));
        EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
    }
}

} // namespace
} // namespace quillmoss::test
