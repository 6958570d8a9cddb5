#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(MenuBarModule, EveryFileLoadsWithoutAWarning)
{
    test::expectEveryFileLoadsClean(QStringLiteral(":/qt/qml/Quillmoss/MenuBar"),
                                    {"OnboardingParagraph.qml", "OnboardingView.qml", "PasswordField.qml",
                                     "PasswordPromptView.qml", "PermissionRow.qml", "ReportFacts.qml",
                                     "ReportFieldFrame.qml", "ReportIssueView.qml"});
}
