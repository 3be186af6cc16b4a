import QtQuick
import QtQuick.Templates as T
import Corvanel

// Compact outlined text field with a search icon in front.
T.TextField {
    id: control
    implicitWidth: 280
    implicitHeight: 40
    // A text field is no Control and has no `mirrored` of its own.
    readonly property bool mirrored: LayoutMirroring.enabled
    // The icon sits at the start edge; paddings do not mirror by themselves.
    leftPadding: mirrored ? 12 : 40
    rightPadding: mirrored ? 40 : 12
    font.family: Theme.fontFamily
    font.pixelSize: 14
    color: Theme.onSurface
    selectionColor: Theme.alpha(Theme.primary, 0.3)
    selectedTextColor: Theme.onSurface
    placeholderTextColor: Theme.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: placeholderText
    Text {
        visible: !control.length && !control.preeditText
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        x: control.leftPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        horizontalAlignment: control.mirrored ? Text.AlignRight : Text.AlignLeft
    }
    background: Rectangle {
        radius: 10
        color: Theme.surface
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Theme.primary : control.hovered ? Theme.onSurface : Theme.outline
        Icon {
            glyph: "search"
            size: 20
            color: Theme.onSurfaceVariant
            x: control.mirrored ? parent.width - width - 12 : 12
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
