import Quillmoss.App
import Quillmoss.Foundation
import Quillmoss.MenuBar
import Quillmoss.Settings
import Quillmoss.Window
import QtQuick

// The main window's content: the first-run page until it is finished, the main window after,
// declared over the window's context, with What's New and the progress on the window's icon.
Rectangle {
    id: root

    required property ShortcutCenter shortcuts
    required property OnboardingState onboarding
    // The menus along the top edge; none where no app runs behind the content.
    property MenuCommands commands: null
    // What the main window is built over (a MainWindowContext); none only where no app runs
    // behind the content (a loader check): then nothing follows the first-run flow.
    property MainWindowContext context: null

    implicitWidth: 1180
    implicitHeight: 744
    color: AppPalette.canvas

    // Built anew, in the new language, when the app language switches.
    AppLanguageModifier {
        objectName: "languageModifier"
        width: root.width
        height: root.height

        content: Component {
            Item {
                Loader {
                    active: root.commands !== null
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top

                    sourceComponent: MainMenuBar {
                        commands: root.commands
                    }
                }

                Loader {
                    y: root.commands ? 32 : 0
                    width: parent.width
                    height: parent.height - y
                    sourceComponent: root.onboarding.showsOnboarding ? onboardingView : root.context ? mainView : null
                }
            }
        }
    }

    Component {
        id: onboardingView

        OnboardingView {
            // Without the page services the page shows and does nothing.
            presenter: pagePresenter.ready && root.onboarding.hasPageServices ? pagePresenter : null

            OnboardingPresenter {
                id: pagePresenter

                notifier: root.onboarding.notifier
                activation: root.onboarding.activation
                urls: root.onboarding.urls
                onFirstRunFinished: root.onboarding.finish()
            }

            // What a press could not open is told here as over the main window.
            ShortcutToastHost {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                shortcuts: root.shortcuts
            }
        }
    }

    Component {
        id: mainView

        MainWindow {
            id: main

            context: root.context

            // Every way the sheet closes over the main window acknowledges the edition, through
            // the presenter's own close.
            WhatsNewHost {
                over: main
                shown: main.presenter.sheet === SheetViewPresenter.WhatsNew
                model: root.context.model
                defaults: root.context.defaults
                shell: root.context.shell
                urls: root.context.urls
                websiteRoot: root.context.websiteRoot
                onDismissed: main.presenter.closeWhatsNew()
            }

            WindowProgressIcon {
                over: main
                presenter: main.presenter
            }
        }
    }
}
