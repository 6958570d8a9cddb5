/*
 * Checks the Settings QML module as it is built into the program's resources. One test compares
 * the module's listing with a fixed list of names, then creates each listed file by itself and
 * demands that the engine warns about nothing. The other takes the two row views that need a row
 * and shows that creation fails without one. Both make a new FoundationHarness for each file, so
 * engine state and collected warnings do not carry over from one file to the next.
 */
#include "FoundationHarness.h"
#include "ui/settings/ManualAppEntry.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(SettingsModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Settings");
    // The order matters as much as the names, because the list is compared with a listing sorted
    // by QDir::Name. That sort is case-sensitive, so capitals come before small letters:
    // AppLanguageModifier.qml precedes AppearanceContent.qml since `L` sorts before `e`.
    const QStringList known = {"AboutContent.qml",
                               "AppLanguageModifier.qml",
                               "AppearanceContent.qml",
                               "AppsViewContent.qml",
                               "AutonomyContent.qml",
                               "BackupsContent.qml",
                               "BuiltInMark.qml",
                               "ConcurrencyContent.qml",
                               "FoundContent.qml",
                               "HistoryContent.qml",
                               "HourPicker.qml",
                               "IgnoredAppsContent.qml",
                               "InfoTip.qml",
                               "InstallTimingContent.qml",
                               "LanguagePicker.qml",
                               "ListPresence.qml",
                               "ManualAppPicker.qml",
                               "ManualAppRow.qml",
                               "ManualAppsContent.qml",
                               "MenuPicker.qml",
                               "MenuRow.qml",
                               "MoveContent.qml",
                               "MoveTile.qml",
                               "OpenAppsContent.qml",
                               "PermissionGrantedBadge.qml",
                               "PermissionRowLabel.qml",
                               "PermissionsContent.qml",
                               "PickerRow.qml",
                               "QuitBehaviorContent.qml",
                               "Radio.qml",
                               "ScanContent.qml",
                               "Segmented.qml",
                               "SegmentedOption.qml",
                               "SelfUpdateContent.qml",
                               "SettingsAlerts.qml",
                               "SettingsBlocks.qml",
                               "SettingsContents.qml",
                               "SettingsFooter.qml",
                               "SettingsSearchField.qml",
                               "SettingsSection.qml",
                               "SettingsTabButton.qml",
                               "SettingsTabRow.qml",
                               "SettingsView.qml",
                               "SharingContent.qml",
                               "ShortcutsContent.qml",
                               "SourceRow.qml",
                               "SourcesContent.qml",
                               "StartupContent.qml",
                               "SubsectionTitle.qml",
                               "SupportFeedbackForm.qml",
                               "SupportTopicMenu.qml",
                               "ThemePicker.qml",
                               "Toggle34.qml",
                               "ToolSwitchesContent.qml",
                               "WeekdayPicker.qml"};
    // Equality works in both directions: a QML file added to the module but not to the list fails
    // here, and so does a listed file that has left the module. This keeps the loop below covering
    // the whole module.
    EXPECT_EQ(QDir(module).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name), known);

    // A file that cannot stand without what it shows is given that, and nothing else.
    const ManualAppEntry app{QStringLiteral("com.a"), QStringLiteral("Alpha"), QStringLiteral("Alpha"), {}};
    // Files without an entry get an empty map from `required.value(file)`, so they are created
    // with no initial properties. A view that gains a required property needs an entry here.
    const QHash<QString, QVariantMap> required = {
        {QStringLiteral("ManualAppRow.qml"), {{QStringLiteral("row"), QVariant::fromValue(app)}}},
        {QStringLiteral("PickerRow.qml"), {{QStringLiteral("row"), QVariant::fromValue(app)}}},
    };
    // A block's presence and the support form's topic menu are objects of their own, not items.
    const QStringList notItems = {QStringLiteral("ListPresence.qml"), QStringLiteral("SupportTopicMenu.qml")};
    // The fatal assertion in this loop returns from the whole test, so one file that is not ready
    // leaves the files after it unchecked. The EXPECT lines let the loop go on, and the trace
    // names the file at fault.
    for (const QString &file : known) {
        SCOPED_TRACE(file.toStdString());
        test::FoundationHarness harness;
        // `module` begins with `:/`, the form QDir takes for resources, so putting `qrc` in front
        // gives the `qrc:/qt/...` URL that the engine needs.
        QQmlComponent component(&harness.engine, QUrl(QStringLiteral("qrc") + module + u'/' + file));
        if (notItems.contains(file)) {
            ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
            const std::unique_ptr<QObject> object(component.create());
            EXPECT_TRUE(object);
            // Confirms that the file belongs in `notItems`. If it becomes a visual item, this
            // fails and the file should move to the branch that creates items.
            EXPECT_FALSE(qobject_cast<QQuickItem *>(object.get()));
        } else {
            EXPECT_TRUE(test::FoundationHarness::createItem(component, required.value(file)));
        }
        EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
    }
}

TEST(SettingsModule, ARowViewWithoutItsRowDoesNotLoad)
{
    // These are the same two files that are given a `row` in the test above. Together the tests
    // show that the row is both needed and enough.
    for (const char *file : {"ManualAppRow.qml", "PickerRow.qml"}) {
        SCOPED_TRACE(file);
        test::FoundationHarness harness;
        QQmlComponent component(&harness.engine,
                                QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Settings/") + QString::fromLatin1(file)));
        // The file itself must compile. A missing required property is found only at creation, so
        // the component is ready here and `create()` is what returns null.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::unique_ptr<QObject> object(component.create());
        EXPECT_FALSE(object);
        // A null object could have other causes, so the error text is checked too, to tie the
        // failure to the missing `row`.
        EXPECT_TRUE(component.errorString().contains(QStringLiteral("Required property row was not initialized")))
            << component.errorString().toStdString();
    }
}
