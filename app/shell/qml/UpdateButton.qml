import QtQuick
import Corvanel

// Shown only once the update check found a newer version.
Item {
    id: slot
    visible: Shell.updateAvailable
    implicitWidth: visible ? button.implicitWidth : 0
    implicitHeight: button.implicitHeight
    TextButton {
        id: button
        objectName: "updateButton"
        text: qsTr("Update")
        contentColor: Theme.updateColor
        onClicked: dialog.open()
    }
    UpdateDialog { id: dialog }
}
