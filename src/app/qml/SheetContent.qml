import Quillmoss.Foundation
import QtQuick

// The main window's content: the first-run flow until it is finished, the main pages after.
Rectangle {
    id: root

    required property QtObject model
    required property QtObject shortcuts
    required property QtObject onboarding

    implicitWidth: 1180
    implicitHeight: 704
    color: Palette.canvas

    Loader {
        anchors.fill: parent
        sourceComponent: root.onboarding.showsOnboarding ? onboardingView : mainView
    }

    Component {
        id: onboardingView

        OnboardingPlaceholder {
            onFinished: root.onboarding.finish()
        }
    }

    Component {
        id: mainView

        SheetPlaceholder {
            shortcuts: root.shortcuts
        }
    }
}
