import QtQuick
import Corvanel

// The workspace's error, untranslated, on a tinted box in the `bad` colour.
Rectangle {
    id: banner
    property alias text: message.text
    radius: 10
    color: Theme.alpha(Theme.bad, 0.08)
    border.width: 1
    border.color: Theme.alpha(Theme.bad, 0.4)
    implicitHeight: Math.max(message.implicitHeight, 24) + 24
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Icon {
        id: icon
        glyph: "error"
        size: 20
        color: Theme.bad
        anchors.left: parent.left
        anchors.leftMargin: 12
        y: 12
    }
    Typo {
        id: message
        objectName: "errorText"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 12
        color: Theme.onSurface
    }
}
