import QtQuick
import QtQuick.Templates as T
import Corvanel

// Dense outlined text field with its label on the border (for free-text fields).
T.TextField {
    id: control
    property string label: ""
    implicitWidth: 280
    implicitHeight: 52
    topInset: 6
    topPadding: 6
    leftPadding: 14
    rightPadding: 14
    font.family: Theme.fontFamily
    font.pixelSize: 14
    color: Theme.onSurface
    selectionColor: Theme.alpha(Theme.primary, 0.3)
    selectedTextColor: Theme.onSurface
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: label
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: control.topInset
            radius: 10
            color: Theme.surface
            border.width: control.activeFocus ? 2 : 1
            border.color: control.activeFocus ? Theme.primary : control.hovered ? Theme.onSurface : Theme.outline
        }
        Rectangle {
            visible: control.label !== ""
            x: control.mirrored ? parent.width - width - 10 : 10
            width: caption.implicitWidth + 8
            height: caption.implicitHeight
            color: Theme.surface
            Text {
                id: caption
                anchors.centerIn: parent
                text: control.label
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: control.activeFocus ? Theme.primary : Theme.onSurfaceVariant
            }
        }
    }
}
