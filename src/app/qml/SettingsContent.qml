import Quillmoss.App
import Quillmoss.Backups
import Quillmoss.Foundation
import Quillmoss.Settings
import QtQuick

// The Settings window's content; the window takes its size. The window has no title bar, so
// dragging the background moves it.
Rectangle {
    id: root

    required property QtObject model
    required property QtObject shortcuts
    // Makes the presenters of each view built here; none draws the view without them.
    property QtObject sheetHost: null
    // What the Settings window is built over (a SettingsContext); none where no app runs behind it.
    property QtObject context: null

    implicitWidth: 580
    implicitHeight: 640
    color: Palette.canvas

    DragHandler {
        target: null
        onActiveChanged: {
            if (active)
                root.Window.window.startSystemMove();
        }
    }

    // Built anew, in the new language, when the app language switches.
    AppLanguageModifier {
        anchors.fill: parent

        content: Component {
            SettingsView {
                id: view

                presenter: root.sheetHost !== null ? root.sheetHost.settingsWindowFor(view) : null
                content: root.sheetHost !== null ? root.sheetHost.settingsContentFor(view) : null
                shortcuts: root.shortcuts

                // What's New opens over the window each time the window asks for it.
                WhatsNewHost {
                    over: view
                    shown: view.settings !== null && view.settings.showsWhatsNew
                    context: root.context
                    onDismissed: {
                        if (view.settings !== null)
                            view.settings.showsWhatsNew = false;
                    }
                }
                // Made anew at each opening, so each review measures anew, choosing when the
                // Backups block chose apps.
                dataReview: Component {
                    DataBackupReview {
                        objectName: "dataReview"
                        presenter: review.ready && root.context !== null && root.context.rollback !== null ? review : null

                        // It opens in the mode the block is in then.
                        DataBackupReviewPresenter {
                            id: review

                            model: root.context !== null ? root.context.model : null
                            rollback: root.context !== null ? root.context.rollback : null
                            choosing: view.content !== null && view.content.backupSettings !== null
                                      && view.content.backupSettings.choosing
                        }
                    }
                }
                // Made anew each time the block opens, so each form starts empty; it sends only
                // with an HTTP client and a file chooser.
                feedbackForm: Component {
                    SupportFeedbackForm {
                        objectName: "supportForm"
                        presenter: formPresenter.ready ? formPresenter : null

                        SupportFeedbackPresenter {
                            id: formPresenter

                            http: root.context !== null ? root.context.http : null
                            chooser: root.context !== null ? root.context.chooser : null
                            model: root.context !== null ? root.context.model : null
                        }
                    }
                }
            }
        }
    }
}
