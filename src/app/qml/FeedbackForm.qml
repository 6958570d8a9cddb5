import Quillmoss.App
import Quillmoss.Settings
import QtQuick

// What the Settings window's "Send feedback" block holds: the support form over a presenter of
// its own, made anew each time the block opens, so each form starts empty.
//   context   the SettingsContext, whose HTTP client and file chooser the form sends with
SupportFeedbackForm {
    id: form

    required property SettingsContext context

    objectName: "supportForm"
    presenter: formPresenter.ready ? formPresenter : null

    SupportFeedbackPresenter {
        id: formPresenter

        http: form.context.http
        chooser: form.context.chooser
        model: form.context.model
    }
}
