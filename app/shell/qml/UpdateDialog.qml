import QtQuick
import QtQuick.Templates as T
import Corvanel

// Offers the installer of the newer version in the browser.
T.Dialog {
    id: dialog
    objectName: "updateDialog"
    parent: T.Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 420)
    padding: 24
    topPadding: 24
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
    background: Rectangle {
        radius: 28
        color: Theme.surfaceContainerHigh
    }
    header: Typo {
        role: "headlineSmall"
        text: qsTr("Update available")
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
    }
    contentItem: Typo {
        role: "bodyMedium"
        color: Theme.onSurfaceVariant
        text: Lang.fill(qsTr("Version {v} is ready (you have {cur}). Download and install it over this one; your records stay as they are."),
                          { "v": Shell.latestVersion, "cur": Shell.currentVersion })
    }
    footer: Row {
        layoutDirection: dialog.mirrored ? Qt.LeftToRight : Qt.RightToLeft
        spacing: 8
        padding: 24
        topPadding: 0
        FilledButton {
            objectName: "downloadUpdateButton"
            text: qsTr("Download update")
            onClicked: { dialog.close(); Shell.downloadUpdate() }
        }
        TextButton {
            text: qsTr("Later")
            onClicked: dialog.close()
        }
    }
}
