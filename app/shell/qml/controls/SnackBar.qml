import QtQuick
import Corvanel

// A transient notice at the bottom of the window, shown for 4 seconds; a newer one replaces it.
Rectangle {
    id: bar
    property alias text: label.text
    // An optional action beside the text ("Undo"); pressing it hides the bar.
    property string actionText: ""
    signal action()
    function show(message) {
        label.text = message
        shown = true
        timer.restart()
    }
    property bool shown: false
    objectName: "snackBar"
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150 } }
    width: Math.min(parent ? parent.width - 32 : 600, Math.max(344, label.implicitWidth + 32 + actionButton.width))
    height: Math.max(48, label.implicitHeight + 28)
    radius: 4
    color: Theme.inverseSurface
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text
    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16 + actionButton.width
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.inverseOnSurface
    }
    TextButton {
        id: actionButton
        objectName: "snackBarAction"
        visible: bar.actionText !== ""
        width: visible ? implicitWidth : 0
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: bar.actionText
        contentColor: Theme.inversePrimary
        onClicked: { bar.shown = false; bar.action() }
    }
    Timer {
        id: timer
        interval: 4000
        onTriggered: bar.shown = false
    }
}
