import QtQuick
import QtQml.Models
import Corvanel

// The language menu: the 17 languages by their own names, the current one checked.
IconButton {
    id: button
    objectName: "languageButton"
    visible: Lang.installed
    iconName: "translate"
    tip: qsTr("Language")
    onClicked: menu.open()
    MenuPopup {
        id: menu
        objectName: "languageMenu"
        y: button.height
        x: button.mirrored ? 0 : button.width - width
        Instantiator {
            model: Lang.languages
            delegate: MenuEntry {
                required property var modelData
                objectName: "language-" + modelData.code
                text: modelData.nativeName
                rightToLeft: button.mirrored
                markable: true
                marked: Lang.code === modelData.code
                onTriggered: Lang.choose(modelData.code)
            }
            onObjectAdded: function(index, object) { menu.insertItem(index, object) }
            onObjectRemoved: function(index, object) { menu.removeItem(object) }
        }
    }
}
