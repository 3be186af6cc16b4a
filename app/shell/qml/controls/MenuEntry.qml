import QtQuick
import QtQuick.Templates as T
import Corvanel

// One menu item, 48 high; checkable items show a check mark in front when checked.
T.MenuItem {
    id: item
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: 48
    leftPadding: 12
    rightPadding: 16
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: 15
    Accessible.name: text
    contentItem: Row {
        id: row
        spacing: 12
        layoutDirection: item.mirrored ? Qt.RightToLeft : Qt.LeftToRight
        Item {
            visible: item.checkable
            width: 24; height: 24
            anchors.verticalCenter: parent.verticalCenter
            Icon { name: "check"; size: 24; visible: item.checked; color: Theme.primary }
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
