#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(SettingsModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Settings");
    const QStringList known = {"AppLanguageModifier.qml",
                               "AppsViewContent.qml",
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
                               "SettingsAlerts.qml",
                               "SettingsContents.qml",
                               "SettingsFooter.qml",
                               "SettingsSearchField.qml",
                               "SettingsSection.qml",
                               "SettingsTabButton.qml",
                               "SettingsView.qml",
                               "SourceRow.qml",
                               "SourcesContent.qml",
                               "SubsectionTitle.qml",
                               "SupportFeedbackForm.qml",
                               "ThemePicker.qml",
                               "Toggle34.qml",
                               "ToolSwitchesContent.qml",
                               "WeekdayPicker.qml"};
    test::expectEveryFileLoadsClean(module, known);
}
