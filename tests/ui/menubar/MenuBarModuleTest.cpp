#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

// Every file of the module loads without a warning, except the views made over a presenter or a
// row, which declare each such part required and typed, so that none loads without it.
TEST(MenuBarModule, EveryFileLoadsCleanOrRequiresWhatItIsMadeOver)
{
    const QMap<QString, QStringList> needs = {
        {"AutopilotPauseControl.qml", {}},
        {"AutopilotSection.qml", {"panel"}},
        {"CrossFadeText.qml", {}},
        {"InstallProgress.qml", {"presenter"}},
        {"MenuBarPanel.qml", {"presenter"}},
        {"OnboardingParagraph.qml", {}},
        {"OnboardingView.qml", {"presenter"}},
        {"PanelIconButton.qml", {}},
        {"PanelLinkRow.qml", {}},
        {"PanelUpdateRow.qml", {"presenter"}},
        {"PasswordField.qml", {}},
        {"PasswordPromptView.qml", {"presenter"}},
        {"PendingSection.qml", {"panel"}},
        {"PermissionRow.qml", {}},
        {"ReportFacts.qml", {"presenter"}},
        {"ReportIssueView.qml", {"presenter"}},
        {"ReportKinds.qml", {"presenter"}},
    };
    test::expectModuleFilesLoadCleanOrRequire(QStringLiteral(":/qt/qml/Quillmoss/MenuBar"), needs);
}
