import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick
import QtQuick.Layouts

// The first-run page, the main window's whole content until the user continues: the logo, the
// headline, two paragraphs, the card of the two optional permissions and "Continue". The page
// is a block of 620 × 470 (taller only when its texts need it) padded to the size of the window
// the first run opens in, centred in the window.
Item {
    id: root

    // An OnboardingPresenter; without one the page shows the undecided rows and does nothing.
    required property OnboardingPresenter presenter
    // Told once, whether the presenter is there when the page is made or comes after.
    property bool appeared: false

    implicitWidth: 48 + 620 + 48
    implicitHeight: 52 + 470 + 44

    function appear() {
        if (presenter === null || appeared)
            return;
        appeared = true;
        presenter.appear();
    }
    Component.onCompleted: appear()
    onPresenterChanged: appear()

    WindowGlass {
        anchors.fill: parent
        minimumTint: 0.7
    }

    ColumnLayout {
        id: page

        // The padding is 52 above and 44 below: the block's centre is 4 below the page's.
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 4
        width: 620
        height: Math.max(470, implicitHeight)
        spacing: 0

        RowLayout {
            Layout.fillWidth: true

            Image {
                Layout.preferredHeight: 52
                Layout.preferredWidth: 52 * 239 / 48
                sourceSize.height: 104
                fillMode: Image.PreserveAspectFit
                smooth: true
                source: "image://template/Logo?color=" + encodeURIComponent(AppPalette.ink)
            }
            Item {
                Layout.fillWidth: true
            }
            SmallCapsLabel {
                caption: qsTranslate("Quillmoss", "First run")
                color: AppPalette.inkSecondary
            }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 32
        }
        Text {
            Layout.fillWidth: true
            text: qsTranslate("Quillmoss", "Ready for your first update.")
            wrapMode: Text.Wrap
            font: Typography.font(Typography.ArchivoExtraBold, 34, Font.Normal, -1.1)
            color: AppPalette.ink
        }
        OnboardingParagraph {
            Layout.topMargin: 16
            text: qsTranslate("Quillmoss", "Quillmoss checks each app through its own update source. macOS may ask for App Management only when a specific update needs it. Notifications are optional.")
        }
        OnboardingParagraph {
            Layout.topMargin: 8
            text: qsTranslate("Quillmoss", "Next, Quillmoss reads the apps on this Mac and shows which ones are behind. It installs only when you say.")
        }
        QMGlass {
            Layout.topMargin: 32
            Layout.fillWidth: true
            Layout.preferredHeight: card.implicitHeight + 16
            radius: Metrics.radiusCard
            fallbackTintOpacity: 1

            ColumnLayout {
                id: card

                x: 24
                y: 8
                width: parent.width - 48
                spacing: 0

                PermissionRow {
                    Layout.fillWidth: true
                    symbol: "square.and.arrow.down"
                    title: qsTranslate("Quillmoss", "App Management")
                    detail: qsTranslate("Quillmoss", "Needed only if macOS blocks a specific app update.")
                    buttonTitle: qsTranslate("Quillmoss", "Open App Management")
                    onTriggered: {
                        if (root.presenter)
                            root.presenter.openAppManagement();
                    }
                }
                Rule {
                    Layout.fillWidth: true
                    weight: 1
                }
                PermissionRow {
                    Layout.fillWidth: true
                    symbol: "bell"
                    title: qsTranslate("Quillmoss", "Notifications")
                    detail: qsTranslate("Quillmoss", "Optional alerts for critical updates.")
                    buttonTitle: root.presenter ? qsTranslate("Quillmoss", root.presenter.notificationsButtonTitle)
                                                : qsTranslate("Quillmoss", "Allow notifications")
                    showsBadge: root.presenter !== null && root.presenter.showsNotificationsBadge
                    onTriggered: {
                        if (root.presenter)
                            root.presenter.notificationsAction();
                    }
                }
            }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 32
        }
        RowLayout {
            Layout.fillWidth: true

            Text {
                text: qsTranslate("Quillmoss", "You can change this later in Settings.")
                font: Typography.font(Typography.ArchivoRegular, Metrics.textSmall)
                color: AppPalette.inkSecondary
            }
            Item {
                Layout.fillWidth: true
            }
            QMButton {
                objectName: "continueButton"
                title: qsTranslate("Quillmoss", "Continue")
                kind: "primary"
                icon.name: "arrow.right"
                onClicked: {
                    if (root.presenter)
                        root.presenter.finish();
                }
            }
        }
    }
}
