import QtQuick
import QtQuick.Templates as T
import Corvanel

// Common shape of the Material 3 buttons: 40 high (48 touch target), rounded, state layer on hover
// and press, a focus ring for the keyboard.
T.Button {
    id: control
    property color containerColor: "transparent"
    property color contentColor: Theme.primary
    property color borderColor: "transparent"
    property string iconName: ""
    // Direction icons (back arrow) turn round in right-to-left layouts.
    property bool mirrorIcon: false
    property real radius: 10
    property int labelWeight: Font.DemiBold

    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48
    // Less room on the icon's side; paddings do not mirror by themselves.
    readonly property real startPadding: iconName && text ? 16 : (text ? 20 : 12)
    readonly property real endPadding: text ? 20 : 12
    leftPadding: mirrored ? endPadding : startPadding
    rightPadding: mirrored ? startPadding : endPadding
    topPadding: 0
    bottomPadding: 0
    spacing: 8
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: labelWeight
    Accessible.name: text
    // Qt 6.4's Quick buttons take Space only and ignore the assistive "press" action; Return, keypad
    // Enter and that action activate as a click does.
    Keys.onReturnPressed: function(event) { control.keyActivate(event) }
    Keys.onEnterPressed: function(event) { control.keyActivate(event) }
    Accessible.onPressAction: if (control.enabled) control.clicked()
    function keyActivate(event) {
        event.accepted = true
        if (!event.isAutoRepeat) control.clicked()
    }

    contentItem: Row {
        spacing: control.spacing
        layoutDirection: control.mirrored ? Qt.RightToLeft : Qt.LeftToRight
        Icon {
            visible: control.iconName !== ""
            glyph: control.iconName
            size: control.text ? 18 : 24
            mirror: control.mirrorIcon
            color: control.enabled ? control.contentColor : Theme.alpha(Theme.onSurface, 0.38)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            visible: control.text !== ""
            text: control.text
            font: control.font
            color: control.enabled ? control.contentColor : Theme.alpha(Theme.onSurface, 0.38)
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        implicitHeight: 40
        y: (control.height - height) / 2
        height: 40
        width: control.width
        radius: control.radius
        color: control.enabled ? control.containerColor
                               : (control.containerColor.a > 0 ? Theme.alpha(Theme.onSurface, 0.12) : "transparent")
        border.width: control.borderColor.a > 0 ? 1 : 0
        border.color: control.enabled ? control.borderColor : Theme.alpha(Theme.onSurface, 0.12)
        Rectangle {  // state layer
            anchors.fill: parent
            radius: parent.radius
            color: control.contentColor
            opacity: !control.enabled ? 0 : control.pressed ? 0.12 : control.hovered ? 0.08 : 0
        }
        Rectangle {  // keyboard focus ring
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
