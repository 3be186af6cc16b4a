import QtQuick
import Corvanel

// A flat card: surface colour, corner radius 14, a 1-pixel outline-variant border inside the edge.
Rectangle {
    default property alias content: inner.data
    property real padding: 16
    color: Theme.surface
    radius: 14
    border.width: 1
    border.color: Theme.alpha(Theme.outlineVariant, 0.6)
    implicitHeight: inner.childrenRect.height + 2 * padding
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: parent.padding
    }
}
