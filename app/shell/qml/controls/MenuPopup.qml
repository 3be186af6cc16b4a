import QtQuick
import QtQuick.Templates as T
import Corvanel

// Material 3 menu: surface-container sheet, small corner radius, items 48 high.
T.Menu {
    id: menu
    implicitWidth: Math.max(200, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    topPadding: 8
    bottomPadding: 8
    margins: 8
    overlap: 0
    delegate: MenuEntry {}
    contentItem: ListView {
        id: entries
        implicitHeight: contentHeight
        implicitWidth: {
            let w = 0
            for (let i = 0; i < count; ++i) {
                const item = itemAtIndex(i)
                if (item) w = Math.max(w, item.implicitWidth)
            }
            return w
        }
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: menu.currentIndex
        // Always drawn when the window is too low for every entry, so the last ones are not missed.
        T.ScrollBar.vertical: ScrollBarThin {
            // At the start edge of the list, like the opening button's layout (the menu itself lives
            // in the window's overlay, outside that mirroring).
            LayoutMirroring.enabled: menu.parent ? menu.parent.mirrored === true : false
            policy: entries.interactive ? T.ScrollBar.AlwaysOn : T.ScrollBar.AsNeeded
        }
    }
    background: Item {
        implicitWidth: 200
        Rectangle {  // soft shadow (drawn by hand: the software renderer has no elevation)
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
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 } }
}
