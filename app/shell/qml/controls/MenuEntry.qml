import QtQuick
import QtQuick.Templates as T
import Corvanel

// One menu item, 48 high.
T.MenuItem {
    id: item
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: 48
    // A menu lives in the window's overlay, outside the mirroring of the button that opens it: whoever
    // creates the entry passes that button's direction.
    property bool rightToLeft: mirrored
    leftPadding: rightToLeft ? 16 : 12  // paddings do not mirror by themselves
    rightPadding: rightToLeft ? 12 : 16
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: 15
    // A check-mark column (language menu); `marked` draws the mark without toggling on click.
    property bool markable: false
    property bool marked: false
    Accessible.name: text
    Accessible.checkable: markable
    Accessible.checked: marked
    // A click triggers the entry and closes the menu; Return, keypad Enter and the assistive "press"
    // action do the same.
    Keys.onReturnPressed: function(event) { item.keyActivate(event) }
    Keys.onEnterPressed: function(event) { item.keyActivate(event) }
    Accessible.onPressAction: if (item.enabled) item.clicked()
    function keyActivate(event) {
        event.accepted = true
        if (!event.isAutoRepeat) item.clicked()
    }
    contentItem: Row {
        id: row
        spacing: 12
        layoutDirection: item.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
        Item {
            visible: item.markable
            width: 24; height: 24
            anchors.verticalCenter: parent.verticalCenter
            Icon { glyph: "check"; size: 24; visible: item.marked; color: Theme.primary }
        }
        Text {
            text: item.text
            font: item.font
            color: Theme.onSurface
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        color: Theme.onSurface
        opacity: item.pressed ? 0.12 : (item.highlighted || item.hovered) ? 0.08 : 0
    }
    arrow: null
    indicator: null
}
