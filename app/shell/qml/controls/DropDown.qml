import QtQuick
import QtQuick.Templates as T
import Corvanel

// Material 3 outlined drop-down with its label on the border. Long entries are cut with an ellipsis.
T.ComboBox {
    id: control
    property string label: ""
    property color fieldColor: Theme.surface
    implicitWidth: 280
    implicitHeight: 52
    topInset: 6
    // The arrow sits at the end edge; paddings do not mirror by themselves.
    leftPadding: mirrored ? 40 : 14
    rightPadding: mirrored ? 14 : 40
    topPadding: 6
    font.family: Theme.fontFamily
    font.pixelSize: 14
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    // Read out as "Phone: phone", the label and the chosen entry.
    Accessible.name: label !== "" ? label + ": " + displayText : displayText
    // Space opens the list and Return or keypad Enter confirm it; Return and Enter open it too. On
    // release, as Space does: the press of the same key must not confirm the list it opened.
    Keys.onReleased: function(event) {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !popup.visible) {
            event.accepted = true
            if (!event.isAutoRepeat) popup.open()
        }
    }

    delegate: T.ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 48
        leftPadding: 16
        rightPadding: 16
        highlighted: control.highlightedIndex === index
        hoverEnabled: true
        text: modelData
        Accessible.name: modelData
        contentItem: Text {
            text: entry.text
            font.family: control.font.family
            font.pixelSize: control.font.pixelSize
            color: Theme.onSurface
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft  // mirrored to the right in RTL, whatever the script
            font.weight: control.currentIndex === entry.index ? Font.DemiBold : Font.Normal
        }
        background: Rectangle {
            color: control.currentIndex === entry.index ? Theme.alpha(Theme.primary, 0.10)
                 : (entry.highlighted || entry.hovered) ? Theme.alpha(Theme.onSurface, 0.08) : "transparent"
        }
    }

    indicator: Icon {
        glyph: "arrow_drop_down"
        size: 24
        color: Theme.onSurfaceVariant
        x: control.mirrored ? 10 : control.width - width - 10
        y: control.topInset + (control.height - control.topInset - height) / 2
        rotation: control.popup.visible ? 180 : 0
    }

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Theme.onSurface
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft  // mirrored to the right in RTL, whatever the script
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: control.topInset
            radius: 10
            color: control.fieldColor
            border.width: control.activeFocus || control.popup.visible ? 2 : 1
            border.color: control.activeFocus || control.popup.visible ? Theme.primary
                        : control.hovered ? Theme.onSurface : Theme.outline
        }
        Rectangle {  // the label sits in a gap of the border
            visible: control.label !== ""
            x: control.mirrored ? parent.width - width - 10 : 10
            y: 0
            width: caption.implicitWidth + 8
            height: caption.implicitHeight
            color: control.fieldColor
            Text {
                id: caption
                anchors.centerIn: parent
                text: control.label
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: control.activeFocus || control.popup.visible ? Theme.primary : Theme.onSurfaceVariant
            }
        }
    }

    popup: T.Popup {
        y: control.height + 2
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 16, 360)
        topPadding: 8
        bottomPadding: 8
        contentItem: ListView {
            id: entries
            // A popup lives in the window's overlay, outside the mirroring of the control.
            LayoutMirroring.enabled: control.mirrored
            LayoutMirroring.childrenInherit: true
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            // Always drawn when the list is longer than the sheet, so entries out of view are not missed.
            T.ScrollBar.vertical: ScrollBarThin {
                policy: entries.contentHeight > entries.height ? T.ScrollBar.AlwaysOn : T.ScrollBar.AsNeeded
            }
        }
        background: Item {
            Rectangle {
                anchors.fill: sheet
                anchors.topMargin: 2
                anchors.bottomMargin: -3
                anchors.leftMargin: -1
                anchors.rightMargin: -1
                radius: sheet.radius + 1
                color: Qt.rgba(0, 0, 0, Theme.dark ? 0.5 : 0.14)
            }
            Rectangle {
                id: sheet
                anchors.fill: parent
                radius: 6
                color: Theme.surfaceContainer
                border.width: 1
                border.color: Theme.alpha(Theme.outlineVariant, 0.6)
            }
        }
    }
}
