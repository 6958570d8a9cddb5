import Quillmoss.Foundation
import Quillmoss.MenuBar
import QtQuick

// The dialogs sheet of the gallery: the first-run page, in a window of the size it opens in,
// with notifications not asked for yet, allowed and declined, and the administrator-password
// prompt without and with the line after a refused password.
Rectangle {
    id: sheet

    required property QtObject notAsked
    required property QtObject allowed
    required property QtObject declined
    required property QtObject prompt
    required property QtObject retryPrompt

    width: 32 + 716 + 32 + 716 + 32
    height: 32 + 18 + 534 + 32 + 18 + 534 + 32
    color: AppPalette.canvas

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }
    component Framed: Rectangle {
        default property alias content: inside.data

        color: "transparent"
        border.width: 1
        border.color: AppPalette.hairline

        Item {
            id: inside

            anchors.fill: parent
            anchors.margins: 1
            clip: true
        }
    }

    Grid {
        x: 32
        y: 32
        columns: 2
        columnSpacing: 32
        rowSpacing: 32

        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "onboarding · notifications not asked for"
            }
            Framed {
                width: 716
                height: 534

                OnboardingView {
                    anchors.fill: parent
                    presenter: sheet.notAsked
                }
            }
        }
        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "onboarding · notifications allowed"
            }
            Framed {
                width: 716
                height: 534

                OnboardingView {
                    anchors.fill: parent
                    presenter: sheet.allowed
                }
            }
        }
        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "onboarding · notifications declined"
            }
            Framed {
                width: 716
                height: 534

                OnboardingView {
                    anchors.fill: parent
                    presenter: sheet.declined
                }
            }
        }
        Column {
            spacing: Metrics.spacingSnug

            Caption {
                text: "password prompt · first question, and after a refused password"
            }
            // As high as the prompt's window: its content's height.
            Framed {
                width: 382
                height: first.implicitHeight + 2

                PasswordPromptView {
                    id: first

                    anchors.fill: parent
                    presenter: sheet.prompt
                }
            }
            Item {
                width: 1
                height: 20
            }
            Framed {
                width: 382
                height: retry.implicitHeight + 2

                PasswordPromptView {
                    id: retry

                    anchors.fill: parent
                    presenter: sheet.retryPrompt
                }
            }
        }
    }
}
