import QtQuick
import QtQuick.Templates as T
import Corvanel

// A slim scroll bar that shows while scrolling or hovered.
T.ScrollBar {
    id: control
    implicitWidth: orientation === Qt.Vertical ? 10 : 0
    implicitHeight: orientation === Qt.Horizontal ? 10 : 0
    padding: 2
    minimumSize: 0.08
    visible: size < 1.0
    contentItem: Rectangle {
        radius: 3
        implicitWidth: 6
        implicitHeight: 6
        color: Theme.alpha(Theme.onSurfaceVariant, control.pressed ? 0.6 : 0.4)
        opacity: control.policy === T.ScrollBar.AlwaysOn || control.active || control.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
