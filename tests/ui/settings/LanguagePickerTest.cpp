/*
 * Tests the app's language menu: its rows, what a choice stores, and how open windows change to
 * the new language. The picker reads and writes the harness's settings. A choice goes into the
 * app's own key and into AppleLanguages, which macOS reads when the app next starts, while windows
 * already open rebuild their content at once. Some tests use the presenter alone; the others draw
 * real QML to see the labels change or the menu open.
 */
#include "FoundationHarness.h"
#include "support/Eventually.h"
#include "ui/settings/LanguagePickerPresenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;

namespace {

const QString appLanguageKey = QStringLiteral("appLanguage");
const QString appleLanguagesKey = QStringLiteral("AppleLanguages");

// Shows the separator as a dash instead of leaving it out, so positions in this list match the
// picker's indexes.
QStringList rowNames(const LanguagePickerPresenter &picker)
{
    QStringList names;
    for (const LanguageRow &row : picker.rows())
        names.append(row.separator ? QStringLiteral("—") : row.name);
    return names;
}

// A window whose content is a label in the app language, under the language modifier.
struct LabelWindow {
    QQuickWindow window;
    // Declared after the window and so destroyed first; the window's content item is only its
    // visual parent, and this pointer owns it.
    std::unique_ptr<QQuickItem> root;

    QString label() const
    {
        auto *modifier = root.get();
        auto *item = modifier->property("item").value<QQuickItem *>();
        // There is no item if the content wasn't built; an empty label then fails the comparison
        // instead of crashing the test.
        return item ? item->property("text").toString() : QString();
    }
};

// Returned by pointer, since a QQuickWindow can't be copied or moved. A QML error is reported here
// but leaves root empty, so callers check root before using it.
std::unique_ptr<LabelWindow> openLabelWindow(test::FoundationHarness &harness)
{
    QQmlComponent component(&harness.engine);
    component.setData(R"(
        import Quillmoss.Foundation
        import QtQuick
        import Quillmoss.Settings
        AppLanguageModifier {
            width: 200; height: 40
            content: Component { Text { text: qsTranslate("Quillmoss", "General") } }
        })",
                      QUrl(QStringLiteral("window.qml")));
    auto window = std::make_unique<LabelWindow>();
    window->root.reset(qobject_cast<QQuickItem *>(component.create()));
    EXPECT_TRUE(window->root) << test::describe(component.errors()).toStdString();
    if (window->root) {
        window->root->setParentItem(window->window.contentItem());
        window->window.resize(200, 40);
        window->window.show();
    }
    return window;
}

} // namespace

TEST(LanguagePicker, ListsTheSystemChoiceThenEachLanguageInItself)
{
    test::FoundationHarness harness({{appLanguageKey, QStringLiteral("de")}});
    LanguagePickerPresenter picker(harness.defaults, harness.foundation.language(), {"de", "en", "pt-BR"});
    EXPECT_EQ(rowNames(picker), QStringList({"Wie macOS", "—", "Deutsch", "English", "português (Brasil)"}));
    // The separator takes an index of its own: 0 is the system choice, 1 the line, 2 Deutsch, 3
    // English and 4 português (Brasil).
    EXPECT_EQ(picker.currentIndex(), 2);

    const struct {
        const char *stored;
        int index;
        const char *text;
    } cases[] = {
        {"", 0, "Same as macOS"},
        {"en", 3, "English"},
        // A code the app does not carry ticks no row; the texts still follow its locale.
        {"fr", -1, "fr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Written straight to the settings and not through choose(), so the picker has to follow a
        // change made elsewhere.
        harness.defaults.setString(appLanguageKey, QString::fromLatin1(c.stored));
        EXPECT_EQ(picker.currentIndex(), c.index);
        EXPECT_EQ(picker.currentText(), QString::fromLatin1(c.text));
    }
}

TEST(LanguagePicker, OnlyAChangedChoiceIsStoredAndHandedToTheNextLaunch)
{
    test::FoundationHarness harness(
        {{appLanguageKey, QStringLiteral("de")}, {appleLanguagesKey, PropertyValue::Array{QStringLiteral("de")}}});
    // Created once the harness has its starting values, so it counts only later writes.
    QSignalSpy writes(&harness.defaults, &UserDefaults::changed);
    LanguagePickerPresenter picker(harness.defaults, harness.foundation.language(), {"de", "en"});
    // Showing the menu and picking the language it already has write nothing.
    picker.choose(QStringLiteral("de"));
    EXPECT_EQ(writes.count(), 0);

    // An empty code means the system's language: the override in AppleLanguages is removed, not
    // left as an empty list.
    picker.choose(QString());
    EXPECT_EQ(harness.defaults.stringValue(appLanguageKey), QString());
    EXPECT_FALSE(harness.defaults.value(appleLanguagesKey));

    picker.choose(QStringLiteral("en"));
    EXPECT_EQ(harness.defaults.stringValue(appLanguageKey), QStringLiteral("en"));
    // The system's key takes a list, so the one chosen code is stored as an array of one.
    EXPECT_EQ(harness.defaults.arrayValue(appleLanguagesKey), PropertyValue::Array{QStringLiteral("en")});
}

TEST(LanguagePicker, AChoiceRebuildsEveryOpenWindowOnceInTheNewLanguage)
{
    test::FoundationHarness harness;
    const auto first = openLabelWindow(harness);
    const auto second = openLabelWindow(harness);
    ASSERT_TRUE(first->root && second->root);
    EXPECT_EQ(first->label(), QStringLiteral("General"));
    // Connected by name, because `rebuilt` belongs to the QML type and QQuickItem has no such
    // member to point to.
    QSignalSpy firstRebuilt(first->root.get(), SIGNAL(rebuilt()));
    QSignalSpy secondRebuilt(second->root.get(), SIGNAL(rebuilt()));
    // Kept only to compare addresses at the end; the item may be gone by then, so it must not be
    // dereferenced.
    const QQuickItem *before = first->root->property("item").value<QQuickItem *>();

    LanguagePickerPresenter picker(harness.defaults, harness.foundation.language(), {"de", "en"});
    picker.choose(QStringLiteral("de"));
    EXPECT_EQ(harness.defaults.arrayValue(appleLanguagesKey), PropertyValue::Array{QStringLiteral("de")});
    ASSERT_TRUE(test::eventually([&] { return firstRebuilt.count() > 0 && secondRebuilt.count() > 0; }));
    // One more turn of the event loop, so that a second rebuild still queued would be counted
    // before the checks for exactly one.
    QCoreApplication::processEvents();
    EXPECT_EQ(firstRebuilt.count(), 1);
    EXPECT_EQ(secondRebuilt.count(), 1);
    EXPECT_EQ(first->label(), QStringLiteral("Allgemein"));
    EXPECT_EQ(second->label(), QStringLiteral("Allgemein"));
    // Built anew, not retitled in place.
    EXPECT_NE(first->root->property("item").value<QQuickItem *>(), before);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(LanguagePicker, TheMenuIsNamedLanguageAndOpeningItChangesNothing)
{
    test::FoundationHarness harness;
    const auto root = harness.create(R"(
        import Quillmoss.Settings
        Item { width: 300; height: 300; LanguagePicker { objectName: "picker"; x: 10; y: 10 } })");
    ASSERT_TRUE(root) << test::describe(harness.warnings).toStdString();
    harness.render(*qobject_cast<QQuickItem *>(root.get()));
    auto *picker = root->findChild<QQuickItem *>(QStringLiteral("picker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->property("label").toString(), QStringLiteral("Language"));
    EXPECT_EQ(picker->property("currentText").toString(), QStringLiteral("Same as macOS"));

    // Starts after the picker is drawn, so the count covers opening the menu and nothing before
    // it.
    QSignalSpy writes(&harness.defaults, &UserDefaults::changed);
    // A click in the middle of the control, mapped to window coordinates because the picker sits
    // at 10, 10.
    QTest::mouseClick(picker->window(), Qt::LeftButton, {},
                      picker->mapToScene(picker->boundingRect().center()).toPoint());
    QObject *menu = picker->property("menu").value<QObject *>();
    ASSERT_TRUE(test::eventually([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}
