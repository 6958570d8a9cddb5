import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The support sheet of the gallery: the support form fresh, after a sent request, and with
// three attachments after a refused one, each as wide as a Settings section holds it.
Rectangle {
    id: sheet

    required property QtObject fresh
    required property QtObject sentForm
    required property QtObject attaching

    width: 32 + 3 * (480 + 32)
    height: 32 + 18 + 640 + 32
    color: AppPalette.canvas

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, 10, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }

    Row {
        x: 32
        y: 32
        spacing: 32

        Column {
            spacing: 6

            Caption {
                text: "support · fresh"
            }
            SupportFeedbackForm {
                width: 480
                presenter: sheet.fresh
            }
        }
        Column {
            spacing: 6

            Caption {
                text: "support · sent"
            }
            SupportFeedbackForm {
                width: 480
                presenter: sheet.sentForm
            }
        }
        Column {
            spacing: 6

            Caption {
                text: "support · attachments, refused"
            }
            SupportFeedbackForm {
                width: 480
                presenter: sheet.attaching
            }
        }
    }
}
