import QtQuick
import QtQuick.Templates as T
import Corvanel

// Material 3 plain tooltip.
T.ToolTip {
    id: tip
    delay: 600
    timeout: 4000
    x: (parent ? (parent.width - implicitWidth) / 2 : 0)
    y: parent ? parent.height + 4 : 0
    implicitWidth: label.implicitWidth + 16
    implicitHeight: 24
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    contentItem: Text {
        id: label
        text: tip.text
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.inverseOnSurface
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 4
        color: Theme.inverseSurface
    }
}
