#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(SettingsModule, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Settings");
    const QStringList known = {"AppLanguageModifier.qml",
                               "HourPicker.qml",
                               "InfoTip.qml",
                               "LanguagePicker.qml",
                               "MenuPicker.qml",
                               "Radio.qml",
                               "Segmented.qml",
                               "SegmentedOption.qml",
                               "SettingsContents.qml",
                               "SettingsFooter.qml",
                               "SettingsSearchField.qml",
                               "SettingsSection.qml",
                               "SettingsTabButton.qml",
                               "SettingsView.qml",
                               "SupportFeedbackForm.qml",
                               "ThemePicker.qml",
                               "Toggle34.qml",
                               "WeekdayPicker.qml"};
    test::expectEveryFileLoadsClean(module, known);
}
