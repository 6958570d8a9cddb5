import Quillmoss.App
import Quillmoss.Backups
import Quillmoss.Foundation
import Quillmoss.Settings
import Quillmoss.Window
import QtQuick

// The Settings window's content; the window takes its size. The window has no title bar, so
// dragging the background moves it.
Rectangle {
    id: root

    required property ShortcutCenter shortcuts
    // What the Settings window is built over (a SettingsContext), which its presenters are
    // declared over; none where no app runs behind it, which draws the view without them.
    property SettingsContext context: null

    implicitWidth: 580
    implicitHeight: 640
    color: AppPalette.canvas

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

        content: root.context !== null ? settingsWindow : bareView
    }

    Component {
        id: bareView

        SettingsView {
            shortcuts: root.shortcuts
        }
    }

    Component {
        id: settingsWindow

        SettingsView {
            id: view

            presenter: windowPresenter.ready ? windowPresenter : null
            content: contentPresenter.ready ? contentPresenter : null
            shortcuts: root.shortcuts

            SettingsWindowPresenter {
                id: windowPresenter

                model: root.context.model
                defaults: root.context.defaults
                clock: root.context.clock
                notifier: root.context.notifier
                activation: root.context.activation
                selfUpdate: root.context.selfUpdate
                urls: root.context.urls
                foundation: root.context.foundation
            }

            SettingsContentPresenter {
                id: contentPresenter

                window: windowPresenter
                model: root.context.model
                defaults: root.context.defaults
                clock: root.context.clock
                shortcuts: root.context.shortcuts
                beep: root.context.beep
                queueActions: root.context.queueActions
                tools: root.context.tools
                move: root.context.move
                history: root.context.history
                selfUpdate: root.context.selfUpdate
                urls: root.context.urls
                websiteRoot: root.context.websiteRoot
                appVersion: root.context.appVersion
                rollback: root.context.rollback
                backupState: root.context.backupState
                sizes: root.context.sizes
                system: root.context.system
                chooser: root.context.chooser
            }

            // What's New opens over the window each time the window asks for it.
            WhatsNewHost {
                over: view
                shown: view.settings !== null && view.settings.showsWhatsNew
                model: root.context.model
                defaults: root.context.defaults
                shell: root.context.shell
                urls: root.context.urls
                websiteRoot: root.context.websiteRoot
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
                    presenter: review.ready && root.context.rollback !== null ? review : null

                    // It opens in the mode the block is in then.
                    DataBackupReviewPresenter {
                        id: review

                        model: root.context.model
                        rollback: root.context.rollback
                        choosing: view.content !== null && view.content.backupSettings !== null
                                  && view.content.backupSettings.choosing
                    }
                }
            }
            // It sends only with an HTTP client and a file chooser.
            feedbackForm: Qt.resolvedUrl("FeedbackForm.qml")
            feedbackProperties: ({
                    "context": root.context
                })
        }
    }
}
