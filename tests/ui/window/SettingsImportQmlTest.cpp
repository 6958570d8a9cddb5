#include "SettingsWindowFixture.h"

#include "support/Eventually.h"

#include <QQuickItem>

#include <memory>

namespace quillmoss::test {
namespace {

// The Settings window's content as the app makes it, opened on Sources, where the Ignored apps
// block brings over MacUpdater's choices found on this Mac.
class SettingsImportQml : public SettingsWindowFixture
{
protected:
    std::unique_ptr<QQuickItem> settingsWindow()
    {
        defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("sources"));
        return settingsContent();
    }

    // The blocks are the list's items, not its children, so the search goes by items.
    static QQuickItem *find(QQuickItem &root, const QString &name)
    {
        for (QQuickItem *child : root.childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(*child, name))
                return found;
        }
        return nullptr;
    }
};

TEST_F(SettingsImportQml, TheImportAsksOverTheWindowAndBringsOverOnlyWhenTold)
{
    macUpdaterSettings = PropertyValue::Dictionary{{QStringLiteral("IgnoreApps"), QStringLiteral("com.example.one")}};
    macUpdaterPlan.ignore = {QStringLiteral("com.example.one")};
    const auto view = settingsWindow();
    ASSERT_TRUE(view);
    harness.render(*view);
    QQuickItem *import = find(*view, QStringLiteral("importFromMacUpdater"));
    QQuickItem *question = find(*view, QStringLiteral("bringOverQuestion"));
    ASSERT_TRUE(import);
    ASSERT_TRUE(question);
    EXPECT_FALSE(question->property("shown").toBool());

    ASSERT_TRUE(QMetaObject::invokeMethod(import, "clicked"));
    ASSERT_TRUE(eventually([&] { return question->property("shown").toBool(); }));
    // The other updater's own settings were there: no panel.
    EXPECT_TRUE(chooser.openRequests.isEmpty());
    EXPECT_EQ(question->property("title").toString(), QStringLiteral("Bring over 1 choices from MacUpdater?"));
    EXPECT_TRUE(model->ignoredIDs().isEmpty());

    ASSERT_TRUE(QMetaObject::invokeMethod(question, "press", Q_ARG(QVariant, 1)));
    EXPECT_EQ(model->ignoredIDs(), QSet<QString>({QStringLiteral("com.example.one")}));
    EXPECT_FALSE(question->property("shown").toBool());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
