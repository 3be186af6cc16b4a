import QtQuick
import QtQuick.Templates as T
import Corvanel

// Material 3 filter chip: outlined when off, secondary container with a check mark when selected.
T.Button {
    id: control
    property color dotColor: "transparent"
    checkable: false
    implicitHeight: 48
    implicitWidth: row.implicitWidth + 24
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.Medium
    Accessible.name: text
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    // As on the other buttons: Return, keypad Enter and the assistive "press" action click.
    Keys.onReturnPressed: function(event) { control.keyActivate(event) }
    Keys.onEnterPressed: function(event) { control.keyActivate(event) }
    Accessible.onPressAction: if (control.enabled) control.clicked()
    function keyActivate(event) {
        event.accepted = true
        if (!event.isAutoRepeat) control.clicked()
    }

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            layoutDirection: control.mirrored ? Qt.RightToLeft : Qt.LeftToRight
            Icon {
                visible: control.checked
                glyph: "check"
                size: 18
                color: Theme.onSecondaryContainer
                anchors.verticalCenter: parent.verticalCenter
            }
            Rectangle {
                visible: !control.checked && control.dotColor.a > 0
                width: 8; height: 8; radius: 4
                color: control.dotColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                font: control.font
                color: control.checked ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        y: (control.height - height) / 2
        height: 32
        radius: 8
        color: control.checked ? Theme.secondaryContainer : "transparent"
        border.width: control.checked ? 0 : 1
        border.color: Theme.outlineVariant
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onSurfaceVariant
            opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: Theme.primary
            visible: control.visualFocus
        }
    }
}
