/*
 * Runs the shared load check over the QML files of the Foundation module, giving it the module's
 * folder in the Qt resources and the list of file names expected there.
 */
#include "FoundationHarness.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(QmlModule, EveryFileLoadsWithoutAWarning)
{
    // The ":/" form is the resource path that Qt's file classes read; QML URLs name the same place
    // with "qrc:/".
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/Foundation");
    // Written out by hand in alphabetical order, so adding, renaming or removing a component means
    // changing this list as well.
    const QStringList known = {"AlertButton.qml",
                               "AppIcon.qml",
                               "CancelButton.qml",
                               "ChangedVersion.qml",
                               "ChevronCircle.qml",
                               "CloseButton.qml",
                               "CloseDiscStyle.qml",
                               "CompactTip.qml",
                               "DismissButton.qml",
                               "EscapeShortcut.qml",
                               "FailureBadge.qml",
                               "FieldFrame.qml",
                               "FilterTab.qml",
                               "FirstFrame.qml",
                               "FlatButtonStyle.qml",
                               "FocusRing.qml",
                               "FooterLink.qml",
                               "GlassFace.qml",
                               "HoverTip.qml",
                               "ModalLayer.qml",
                               "MonoValueText.qml",
                               "PageSentinel.qml",
                               "PasswordHint.qml",
                               "QMAlert.qml",
                               "QMButton.qml",
                               "QMGlass.qml",
                               "QMTextField.qml",
                               "ReadyLoader.qml",
                               "RollingCount.qml",
                               "RowCheckbox.qml",
                               "Rule.qml",
                               "Scribbled.qml",
                               "SearchField.qml",
                               "SearchInput.qml",
                               "SelectButton.qml",
                               "SidebarItem.qml",
                               "SlidingHighlight.qml",
                               "SmallCapsLabel.qml",
                               "SmallSwitch.qml",
                               "SpringMotion.qml",
                               "SpringReveal.qml",
                               "SquircleButton.qml",
                               "SymbolImage.qml",
                               "TagCapsule.qml",
                               "TextLinkButtonStyle.qml",
                               "TitleBar.qml",
                               "WaitBadge.qml",
                               "WindowGlass.qml"};
    // The last two arguments single out files by name: SpringMotion.qml in one list,
    // AlertButton.qml and ReadyLoader.qml in the other. All three are also in the known list, so
    // renaming one of them means changing its name in both places.
    test::expectEveryFileLoadsClean(module, known, {"SpringMotion.qml"}, {"AlertButton.qml", "ReadyLoader.qml"});
}
