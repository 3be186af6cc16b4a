import QtQuick
import Corvanel
import Corvanel.Screens

// The results on a page of their own (narrow windows), with a back control.
Item {
    id: page
    objectName: "resultsPage"
    signal back()

    Rectangle {
        id: bar
        width: parent.width
        height: 64
        color: Theme.background
        IconButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            tip: qsTr("Back")
            onClicked: page.back()
            mirrorIcon: page.LayoutMirroring.enabled
        }
        Text {
            anchors.left: backButton.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: Results.resultsTitle
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.family: Theme.fontFamily
            font.pixelSize: 22
            color: Theme.onSurface
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.alpha(Theme.outlineVariant, 0.6)
        }
    }
    ResultsView {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }
    Keys.onEscapePressed: page.back()
}
