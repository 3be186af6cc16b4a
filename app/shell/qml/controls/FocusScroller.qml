import QtQuick

// Keeps the keyboard focus in view: when a control inside `flickable` takes the active focus, the
// flickable scrolls just enough to show it.
Connections {
    property Flickable flickable
    target: flickable ? flickable.Window.window : null
    function onActiveFocusItemChanged() {
        const item = target ? target.activeFocusItem : null
        if (!item || !flickable.contentItem) return
        let p = item.parent
        while (p && p !== flickable.contentItem) p = p.parent
        if (!p) return
        const top = item.mapToItem(flickable.contentItem, 0, 0).y - 16
        const bottom = top + item.height + 32
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(flickable.contentHeight - flickable.height, bottom - flickable.height)
    }
}
