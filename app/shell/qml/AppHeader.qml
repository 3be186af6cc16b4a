import QtQuick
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

    Row {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        width: Math.max(0, trailing.x - x - 16)
        Rectangle {
            width: 32
            height: 32
            radius: 8
            color: Theme.brand
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                anchors.centerIn: parent
                name: header.iconName
                size: 20
                color: "white"
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: leading.width - 44
            Text {
                objectName: "headerTitle"
                width: parent.width
                text: header.title
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.onSurface
            }
            Text {
                text: "by kelmora"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
            }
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
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: modelData.icon ? iconAction : textAction
                Component {
                    id: iconAction
                    IconButton {
                        objectName: "action-" + modelData.id
                        iconName: modelData.icon
                        tip: modelData.label
                        onClicked: modelData.run()
                    }
                }
                Component {
                    id: textAction
                    TextButton {
                        objectName: "action-" + modelData.id
                        text: modelData.label
                        onClicked: modelData.run()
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
                Repeater {
                    model: header.actions
                    MenuEntry {
                        required property var modelData
                        objectName: "menu-" + modelData.id
                        text: modelData.longLabel ? qsTr(modelData.longLabel) : modelData.label
                        onTriggered: modelData.run()
                    }
                }
            }
        }
    }
}
