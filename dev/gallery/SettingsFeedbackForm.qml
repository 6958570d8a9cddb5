import Quillmoss.Settings
import QtQuick

// The support form a gallery Settings window's "Send feedback" block holds, over a presenter of
// its own, as the app's is.
//   context   the sample's {http, chooser, model}
SupportFeedbackForm {
    id: form

    required property var context

    presenter: formPresenter.ready ? formPresenter : null

    SupportFeedbackPresenter {
        id: formPresenter

        http: form.context.http
        chooser: form.context.chooser
        model: form.context.model
    }
}
