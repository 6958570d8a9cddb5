import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// A tool manager's card body when none of its tools is behind: the word that they are current.
//   card   the ToolManagerCard it is the body of
Item {
    id: everythingBody

    required property ToolManagerCard card

    implicitHeight: message.implicitHeight + 16

    Text {
        id: message

        objectName: "everythingText"
        x: 12
        y: 16
        width: parent.width - 24
        text: everythingBody.card.presenter.everythingText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
        color: AppPalette.inkSecondary
    }
}
