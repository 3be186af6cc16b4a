import QtQuick
import Corvanel
import Corvanel.Screens

// One input file: numbered badge (a check mark once loaded), label, status line, choose button.
// Dropping a file on the card loads it as well.
Card {
    id: card
    required property string inputId
    required property int number
    required property string label
    required property bool loaded
    required property string status
    required property string buttonText
    required property string buttonIcon
    property Item page
    objectName: "inputCard-" + inputId
    border.color: drop.containsDrag ? Theme.primary : Theme.alpha(Theme.outlineVariant, 0.6)
    border.width: drop.containsDrag ? 2 : 1

    Column {
        width: parent.width
        spacing: 12
        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                objectName: "badge"
                width: 28
                height: 28
                radius: 14
                anchors.verticalCenter: parent.verticalCenter
                color: card.loaded ? Theme.good : Theme.primaryContainer
                Text {
                    visible: !card.loaded
                    anchors.centerIn: parent
                    text: card.number
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: Theme.onPrimaryContainer
                }
                Icon {
                    visible: card.loaded
                    anchors.centerIn: parent
                    glyph: "check"
                    size: 18
                    color: "white"
                }
            }
            Column {
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter
                Typo {
                    objectName: "cardLabel"
                    width: parent.width
                    role: "titleSmall"
                    font.weight: Font.Bold
                    text: card.label
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                Typo {
                    objectName: "cardStatus"
                    width: parent.width
                    role: "bodySmall"
                    color: Theme.onSurfaceVariant
                    text: card.status
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                }
            }
        }
        OutlinedButton {
            objectName: "chooseButton"
            iconName: card.buttonIcon
            text: card.buttonText
            onClicked: Home.chooseFile(card.inputId, card.page)
        }
    }

    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: function(event) {
            if (event.hasUrls && event.urls.length > 0) {
                Home.loadFileAt(card.inputId, event.urls[0], card.page)
                event.acceptProposedAction()
            }
        }
    }
}
