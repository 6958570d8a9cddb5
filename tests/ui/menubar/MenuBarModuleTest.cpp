#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(MenuBarModule, EveryFileLoadsWithoutAWarning)
{
    test::expectEveryFileLoadsClean(
        QStringLiteral(":/qt/qml/Quillmoss/MenuBar"),
        {"AutopilotPauseControl.qml", "AutopilotSection.qml", "CrossFadeText.qml", "InstallProgress.qml",
         "MenuBarPanel.qml", "OnboardingParagraph.qml", "OnboardingView.qml", "PanelIconButton.qml", "PanelLinkRow.qml",
         "PanelUpdateRow.qml", "PasswordField.qml", "PasswordPromptView.qml", "PendingSection.qml", "PermissionRow.qml",
         "ReportFacts.qml", "ReportIssueView.qml"});
}
