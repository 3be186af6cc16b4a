import QtQuick
import Corvanel

// An icon-only button: its accessible name and tooltip are the same text.
ButtonBase {
    id: control
    property string tip: ""
    contentColor: Theme.onSurfaceVariant
    leftPadding: 12
    rightPadding: 12
    radius: 20
    implicitWidth: 48
    Accessible.name: tip
    Tip {
        text: control.tip
        visible: control.tip !== "" && (control.hovered || control.visualFocus)
    }
}
