import QtQuick
import QtQuick.Controls
import Corvanel
import Corvanel.Screens

// The root of the interface: theme background, text direction of the current language, the home
// screen as the only page (the narrow layout pushes the results page on top), snack bars.
Rectangle {
    id: root
    objectName: "appRoot"
    readonly property bool wide: Home.isWide(width)
    // Widening a narrow window shows the results beside the form again, so the results page goes.
    onWideChanged: if (wide && stack.depth > 1) stack.pop(null, StackView.Immediate)
    color: Theme.background
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    Accessible.role: Accessible.Client
    Accessible.name: "Corvanel – kelmora"

    StackView {
        id: stack
        objectName: "pages"
        anchors.fill: parent
        initialItem: HomePage {
            id: home
            wide: root.wide
        }
    }

    Component {
        id: resultsPage
        ResultsPage {
            onBack: stack.pop()
        }
    }

    Component {
        id: reviewPage
        ReviewPage {
            wide: root.wide
            onBack: stack.pop()
        }
    }

    SnackBar {
        id: snack
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        z: 10
    }

    Connections {
        target: Home
        function onNotice(message) { snack.show(message) }
        function onOpenResultsPage() {
            if (stack.depth === 1) stack.push(resultsPage)
        }
    }
    Connections {
        target: Reviews
        function onNotice(message) { snack.show(message) }
        function onPageRequested() { stack.push(reviewPage) }
    }
    Connections {
        target: SaveFlow
        function onNotice(message) { snack.show(message) }
    }
    Connections {
        target: Lang
        function onNotice(message) { snack.show(message) }
    }
}
