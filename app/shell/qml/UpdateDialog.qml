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
    // Title, text and buttons are one column: the templates leave a dialog's size to the style, and
    // a wrapped text in a separate header or footer re-enters the height while it is worked out.
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    padding: 24
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
    background: Rectangle {
        radius: 28
        color: Theme.surfaceContainerHigh
    }
    contentItem: Column {
        // Parented to the overlay, the dialog is outside the root's mirroring.
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        width: dialog.availableWidth
        spacing: 16
        Typo {
            width: parent.width
            role: "headlineSmall"
            text: qsTr("Update available")
        }
        Typo {
            width: parent.width
            role: "bodyMedium"
            color: Theme.onSurfaceVariant
            text: Lang.fill(qsTr("Version {v} is ready (you have {cur}). Download and install it over this one; your records stay as they are."),
                            { "v": Shell.latestVersion, "cur": Shell.currentVersion })
        }
        Item { width: 1; height: 8 }
        Row {
            // Buttons at the end edge, the main one last.
            anchors.right: parent.right
            spacing: 8
            TextButton {
                text: qsTr("Later")
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "downloadUpdateButton"
                text: qsTr("Download update")
                onClicked: { dialog.close(); Shell.downloadUpdate() }
            }
        }
    }
}
