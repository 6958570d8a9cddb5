import Quillmoss.Foundation
import Quillmoss.Tools
import QtQuick

// A tool manager's card body when its check failed: why, and "Try again".
//   card   the ToolManagerCard it is the body of
Item {
    id: failureBody

    required property ToolManagerCard card

    implicitHeight: Math.max(failureText.implicitHeight + 16, tryAgain.height + 16)

    Text {
        id: failureText

        objectName: "failureText"
        x: 12
        y: 16
        width: tryAgain.x - 12 - x
        text: failureBody.card.presenter.failureText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.font(Typography.ArchivoRegular, Metrics.textBody)
        color: AppPalette.inkSecondary
    }
    QMButton {
        id: tryAgain

        objectName: "tryAgainButton"
        x: parent.width - 12 - width
        y: 16 + (failureText.implicitHeight - height) / 2
        kind: "ghost"
        title: qsTranslate("Quillmoss", "Try again")
        onClicked: failureBody.card.presenter.retry()
    }
}
