#include "WindowFixture.h"

#include "FoundationHarness.h"
#include "support/Eventually.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quillmoss::test {
namespace {

// Every text the items under `item` show, visible or not.
QStringList shownTexts(const QQuickItem &item)
{
    QStringList texts;
    for (QQuickItem *child : item.childItems()) {
        const QVariant text = child->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            texts.append(text.toString());
        texts += shownTexts(*child);
    }
    return texts;
}

class LanguageSwitch : public WindowFixture
{
protected:
    FoundationHarness harness;
};

// A switch of the app language builds the main window's root view anew, once, with presenters of
// its own: the texts they made in the old language go with the old view.
TEST_F(LanguageSwitch, AnOpenMainWindowIsBuiltAnewOnceInTheNewLanguage)
{
    const std::unique_ptr<QQuickItem> content = sheetContent(harness);
    ASSERT_TRUE(content);
    QQuickWindow window;
    content->setParentItem(window.contentItem());
    window.resize(1180, 744);
    window.show();
    auto *modifier = content->findChild<QQuickItem *>(QStringLiteral("languageModifier"));
    ASSERT_TRUE(modifier);
    const auto presenters = [&] { return content->findChildren<SheetViewPresenter *>(); };
    ASSERT_EQ(presenters().size(), 1);
    const QPointer<QObject> before = presenters().constFirst()->parent();
    EXPECT_TRUE(shownTexts(*content).contains(QStringLiteral("Update all")));
    QSignalSpy rebuilt(modifier, SIGNAL(rebuilt()));

    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    ASSERT_TRUE(eventually([&] { return rebuilt.count() > 0 && !before; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilt.count(), 1);
    // The old view went with its presenters; the new one has its own, whose texts are German.
    ASSERT_EQ(presenters().size(), 1);
    const QStringList texts = shownTexts(*content);
    EXPECT_TRUE(texts.contains(QStringLiteral("Alle aktualisieren")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Update all")));
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}

} // namespace
} // namespace quillmoss::test
