import QtQuick
import QtQml.Models
import Corvanel

// The bar across the top: brand badge, product name and maker line on the leading side; the update
// button, the language button and the screen's actions (inline when wide, in "More" when narrow).
Rectangle {
    id: header
    objectName: "appHeader"
    property string title: "Corvanel"
    property string iconName: "storefront"
    // Each action: { label, longLabel, icon, run } with `label` already translated.
    property var actions: []
    property bool wide: true
    implicitHeight: 64
    color: Theme.background

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.alpha(Theme.outlineVariant, 0.6)
    }

    Rectangle {
        id: badge
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 8
        color: Theme.brand
        Icon {
            anchors.centerIn: parent
            glyph: header.iconName
            size: 20
            color: "white"
        }
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "headerTitle"
            width: parent.width
            text: header.title
            // A plain Text is not in the accessibility tree of Qt 6.4 unless it says what it is.
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft  // mirrored to the right in RTL
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            color: Theme.onSurface
        }
        Text {
            objectName: "headerMaker"
            width: parent.width
            text: "by kelmora"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft  // mirrored to the right in RTL
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.onSurfaceVariant
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        UpdateButton { anchors.verticalCenter: parent.verticalCenter }
        LanguageButton { anchors.verticalCenter: parent.verticalCenter }
        Repeater {
            model: header.wide ? header.actions : []
            delegate: Loader {
                id: slot
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: modelData.icon ? iconAction : textAction
                Component {
                    id: iconAction
                    IconButton {
                        objectName: "action-" + slot.modelData.id
                        iconName: slot.modelData.icon
                        tip: slot.modelData.label
                        onClicked: slot.modelData.run()
                    }
                }
                Component {
                    id: textAction
                    TextButton {
                        objectName: "action-" + slot.modelData.id
                        text: slot.modelData.label
                        onClicked: slot.modelData.run()
                    }
                }
            }
        }
        IconButton {
            id: more
            objectName: "moreButton"
            visible: !header.wide && header.actions.length > 0
            anchors.verticalCenter: parent.verticalCenter
            iconName: "more_vert"
            tip: qsTr("More")
            onClicked: moreMenu.open()
            MenuPopup {
                id: moreMenu
                objectName: "moreMenu"
                y: more.height
                x: more.mirrored ? 0 : more.width - width
                Instantiator {
                    model: header.actions
                    delegate: MenuEntry {
                        required property var modelData
                        objectName: "menu-" + modelData.id
                        rightToLeft: more.mirrored
                        text: modelData.longLabel ? qsTr(modelData.longLabel) : modelData.label
                        onTriggered: modelData.run()
                    }
                    onObjectAdded: function(index, object) { moreMenu.insertItem(index, object) }
                    onObjectRemoved: function(index, object) { moreMenu.removeItem(object) }
                }
            }
        }
    }
}
